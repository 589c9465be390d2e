// Title A's start in the game view: the title A route (game id "tk1") and
// the generic route (any other id) of M11_GameView_Start, the built-in
// dungeon search and the presentation-mode resolution.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/video/presentation_modes_m11.h"
#include "gameview/quicksave_m11.h"
#include "shared/formats/tk1_amiga_graphics.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_mirror.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"
#include "tk1/startup/tk1_startup_receipts.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

// Turns a launch request into a loaded world with its graphics bound. The edition digest is first
// classified into flags, which decide where the dungeon is looked for, which checks it must pass
// and which reader builds the world. Dungeons that need a digest check, byte-order work or archive
// access are read into memory before the view is reset, so their refusal leaves the current view
// alone; the others are read afterwards. The world must exist before the mirror catalogue, the
// timing choice and the start receipts, and a resumed save is applied last. The title A route
// passes through receipts, while the generic route fills the view directly.
constexpr uint32_t kWorldSeed = 61861;
constexpr size_t kPathSize = 512;

bool has_text(const char *s) { return s && *s; }
// Null equals nothing, not even another null, so an absent digest or game id never matches.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }
// A double colon separates an archive from the member inside it.
bool is_virtual(const char *path) { return path && std::strstr(path, "::") != nullptr; }
const char *text_or(const char *s, const char *fallback) { return has_text(s) ? s : fallback; }

// The folder part of a path, with its separator ("" when it has none).
size_t folder_length(const char *path) {
    // The last separator of either kind wins and is counted: "data/x.dat" gives 5, "x.dat" gives
    // 0. Callers that need a plain folder name drop one character when the result is not 0.
    size_t end = 0;
    for (size_t i = 0; path[i]; ++i) {
        if (path[i] == '/' || path[i] == '\\') end = i + 1;
    }
    return end;
}

// The folder of a virtual path's last member, with the archive part:
// "a.zip::DATA/GRAPHICS.DAT" gives "a.zip::DATA/".
size_t virtual_member_folder_length(const char *path) {
    const char *last = path;
    // Steps past each "::" so that last points at the innermost member, also for an archive inside
    // an archive.
    for (const char *p = std::strstr(path, "::"); p; p = std::strstr(p + 2, "::")) last = p + 2;
    size_t end = (size_t)(last - path);
    // The scan begins at the member, so slashes in the archive's own path do not count:
    // "C:/g/a.zip::X.DAT" gives 12, the length of "C:/g/a.zip::".
    for (size_t i = end; path[i]; ++i) {
        if (path[i] == '/' || path[i] == '\\') end = i + 1;
    }
    return end;
}

// Takes only the first a_length characters of a. The result is false if the text is empty or was
// cut: snprintf returns the length it needed, so 512 characters do not fit a buffer of 512, which
// also has to hold the terminator.
bool join(char *out, size_t size, const char *a, size_t a_length, const char *b) {
    const int n = std::snprintf(out, size, "%.*s%s", (int)a_length, a, b);
    return n > 0 && (size_t)n < size;
}

// The existence test comes first, so the digest is worked out only for a file that is there.
bool file_has_md5(const char *path, const char *md5) {
    return FSP_FileExists(path) && asset_file_matches_md5(path, md5) == 1;
}

// What the route needs to know about an edition, worked out once from its digest. The strings are
// borrowed, not owned. explicit_path can be set only together with pc_checked, and it turns off
// the dungeon digest check, because the player named the file. selected_language_check can be set
// only together with amiga_multi.
struct Edition {
    bool pc_checked = false;
    bool explicit_path = false;
    bool amiga_multi = false;
    bool amiga_demo = false;
    bool atari_st = false;
    bool amiga = false;
    bool keeps_tail = false;
    bool selected_language_check = false;
    const char *dungeon_name = "DUNGEON.DAT";
    const char *expected_md5 = "";
};

// Derives the flags by comparing the request's digest with blocks of catalogue entries, each given
// by a first slot and a count. The flags are independent tests, so several may be set for one
// digest. The language is consulted only for the two multilanguage editions.
Edition classify(const M11LaunchRequest *request) {
    Edition e;
    const char *md5 = request->edition_md5;
    e.pc_checked = M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_PC34_CHECKED, 2, md5) != 0;
    e.explicit_path = e.pc_checked && has_text(request->dungeon_path);
    e.amiga_multi = M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_AMIGA36_MULTI, 1, md5) != 0;
    e.amiga_demo = M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_AMIGA_DEMO, 1, md5) != 0;
    e.atari_st = m11_tk1_graphics_is_atari_st(md5) != 0;
    e.amiga = m11_tk1_graphics_is_amiga(md5) != 0;
    e.keeps_tail = M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_AMIGA_KEEP_TAIL, 2, md5) != 0;
    // Filled in for each edition, but compared only for the checked PC and the multilanguage Amiga
    // ones.
    e.expected_md5 = M12_Catalogue_GameViewDigest(M12_GVD_TK1_PC34_DUNGEON);
    if (e.amiga_demo) e.dungeon_name = "DemoDun.dat";
    // The second of the two checked PC digests is the multilanguage edition.
    const bool pc_multi = e.pc_checked && same(md5, M12_Catalogue_GameViewDigest(M12_GVD_TK1_PC34_CHECKED + 1));
    if (pc_multi || e.amiga_multi) {
        const M11GameViewLauncherOps &ops = m11_game_view_launcher_ops();
        const char *code = ops.language_code(request->language);
        const char *name = ops.multilang_dungeon_name(code);
        // A language without a file name of its own keeps DUNGEON.DAT, and below, one without a
        // digest keeps the PC digest set above.
        if (has_text(name)) e.dungeon_name = name;
        const char *expected = pc_multi ? ops.pc34_multilang_dungeon_md5(code)
                                        : ops.amiga36_multilang_dungeon_md5(code);
        if (expected) e.expected_md5 = expected;
        // Only a language with its own file name asks for the strict check. The flag also keeps
        // the last two bytes of the expanded file in load_buffered_dungeon.
        if (e.amiga_multi && !same(e.dungeon_name, "DUNGEON.DAT")) e.selected_language_check = true;
    }
    return e;
}

// Owned dungeon bytes of a buffered load.
struct Buffer {
    // Has to be a block that free and realloc accept: the loader swaps it for the expanded one and
    // append_sum grows it.
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~Buffer() { std::free(bytes); }
};

// Reads, checks, expands and normalises the dungeon file. 0 after the
// message of the failing step.
int load_buffered_dungeon(const char *path, const Edition &e, Buffer *out) {
    // The early returns below need no cleanup, because the caller's Buffer frees whatever was
    // read.
    if (asset_read_path_alloc(path, &out->bytes, &out->size) != 1) {
        std::fprintf(stderr, "glimmerak: TK1 startup failed while reading virtual DUNGEON.DAT path=%s\n", path);
        return 0;
    }
    // A PC or Towns dungeon may bear the same file name, but its words are little-endian and would
    // be scrambled by the byte-order step, so it is refused for the Atari ST and Amiga editions.
    if ((e.atari_st || e.amiga) && tk1_v1_dungeon_is_pc_towns_original_bytes(out->bytes, out->size)) {
        std::fprintf(stderr, "glimmerak: TK1 native dungeon rejected PC/Towns original: %s\n", path);
        return 0;
    }
    // The digest describes the file as stored, so it has to be compared before the expansion and
    // the byte swap change the bytes.
    if (e.pc_checked && !e.explicit_path && !asset_memory_matches_md5(out->bytes, out->size, e.expected_md5)) {
        std::fprintf(stderr, "glimmerak: TK1 PC34 dungeon identity rejected: %s\n", path);
        return 0;
    }
    if (e.selected_language_check && !asset_memory_matches_md5(out->bytes, out->size, e.expected_md5)) {
        std::fprintf(stderr, "glimmerak: TK1 A36 selected-language dungeon rejected: %s\n", path);
        return 0;
    }
    // For a dungeon stored uncompressed, the edition or a mark in the path tells the byte order.
    bool big_endian = e.atari_st || std::strstr(path, ".stx::") || std::strstr(path, "Atari ST v1.2");
    // The compressed form is known by its first two bytes. The size test stands first, so a very
    // short file is not indexed.
    if (out->size >= 8 && out->bytes[0] == 0x81 && out->bytes[1] == 0x04) {
        uint8_t *expanded = nullptr;
        size_t expanded_size = 0;
        size_t declared = 0;
        if (!m11_tk1_expand_compressed_dungeon(out->bytes, out->size, &expanded, &expanded_size, &declared)) {
            std::fprintf(stderr,
                         "glimmerak: TK1 startup failed while decompressing DUNGEON.DAT path=%s "
                         "source-bytes=%zu declared-bytes=%zu\n",
                         path, out->size, declared);
            return 0;
        }
        // The stored bytes are the input of the expansion, so they are released only once it has
        // succeeded. On failure they stay with the Buffer.
        std::free(out->bytes);
        out->bytes = expanded;
        out->size = expanded_size;
        // Most editions store two bytes past the dungeon that the game never
        // reads; two Amiga editions and the selected-language file do not.
        if (!e.keeps_tail && !e.selected_language_check && out->size > 2) out->size -= 2;
        // Expanded data is treated as big-endian whatever the edition or path says.
        big_endian = true;
    }
    // Takes the addresses of both pointer and size, so do not keep a copy of either across this
    // call.
    if (big_endian && !M11_GameView_NormalizeTk1BigEndianDungeon(&out->bytes, &out->size)) {
        std::fprintf(stderr, "glimmerak: TK1 startup failed normalizing DUNGEON.DAT path=%s bytes=%zu\n", path,
                     out->size);
        return 0;
    }
    return 1;
}

// Appends the 16-bit byte sum, little-endian.
bool append_sum(Buffer *b) {
    // If realloc fails, the old block is still valid and still owned by the Buffer.
    uint8_t *grown = static_cast<uint8_t *>(std::realloc(b->bytes, b->size + 2));
    if (!grown) return false;
    uint16_t sum = 0;
    // The sum wraps at 16 bits and leaves out the two new bytes. For FF FF 03 it is 0x0201, so 01
    // and then 02 are appended.
    for (size_t i = 0; i < b->size; ++i) sum = (uint16_t)(sum + grown[i]);
    grown[b->size] = (uint8_t)(sum & 0xFF);
    grown[b->size + 1] = (uint8_t)(sum >> 8);
    b->bytes = grown;
    b->size += 2;
    return true;
}

// Each x has one word and each y one bit in it: at x 5, y 3 the call sets bit 3, value 8, of
// explored[5]. Positions outside the map table are ignored, which also keeps the shift below 32.
void mark_explored(M11GameView *view) {
    const int32_t x = view->world.party.x, y = view->world.party.y;
    if (x >= 0 && x < M11_EXPLORED_WORDS && y >= 0 && y < 32) view->explored[x] |= 1u << y;
}

// Little-endian legacy graphics are the FM Towns release's: it runs only
// with its own launcher's files beside it (or on its disc), whose receipt
// carries what the edition's start-up and timing need.
bool start_fmtowns_native_launcher(M11GameView *view, const M11LaunchRequest *request) {
    const int japanese = request->fmtowns_japanese ? 1 : 0;
    const char *data_dir = text_or(request->data_dir, "");
    // Cleared first, so a failed attempt leaves no details of an earlier receipt behind.
    std::memset(&view->fmtowns_receipt, 0, sizeof view->fmtowns_receipt);
    char root[kPathSize];
    std::snprintf(root, sizeof root, "%s", data_dir);
    char parent[kPathSize], autoexec[kPathSize];
    // When AUTOEXEC.BAT lies one level up, data_dir is a folder inside the release and the parent
    // is taken as its root. Otherwise data_dir itself is the root.
    if (FSP_ParentDir(parent, sizeof parent, data_dir) && FSP_JoinPath(autoexec, sizeof autoexec, parent, "AUTOEXEC.BAT") &&
        FSP_FileExists(autoexec)) {
        std::snprintf(root, sizeof root, "%s", parent);
    }
    int built = 0;
    // A folder is examined from root, while anything else is tried as an archive under its
    // original path. With no data_dir, built stays 0 and the launcher is rejected.
    if (FSP_DirExists(data_dir)) {
        built = tk1_v1_fmtowns_startup_receipt_from_directory(root, japanese, &view->fmtowns_receipt);
    } else if (has_text(request->data_dir)) {
        built = m11_tk1_fmtowns_startup_from_archive(data_dir, japanese, &view->fmtowns_receipt);
    }
    view->fmtowns_edition = built ? 1 : 0;
    // Having a receipt is not enough; it must also describe the native launcher.
    if (!built || !tk1_v1_fmtowns_startup_receipt_is_native(&view->fmtowns_receipt)) {
        std::fprintf(stderr, "glimmerak: TK1 FM Towns native launcher rejected: root=%s program=%s\n", root,
                     japanese ? "JTK.EXP" : "ETK.EXP");
        return false;
    }
    // Replaces the timing the route chose earlier, when the FM Towns graphics were not yet bound.
    TK1_V1_VBlankTiming_ConfigureFmTowns(&view->tk1_vblank);
    view->world.rules_edition_code = 3;
    view->tk1_fmtowns_receipt_found = 1;
    // The HUD, the icon strip and the status palette take the program's own
    // dungeon colours; without them the top row stays the plain boxes.
    view->tk1_fmtowns_dungeon_palettes = view->fmtowns_receipt.dungeon_palettes_valid ? 1 : 0;
    if (view->tk1_fmtowns_dungeon_palettes) {
        // The copy is sized by the destination, so a change to either table that makes their sizes
        // differ stops the build instead of reading past the source.
        static_assert(sizeof view->tk1_fmtowns_level_palettes == sizeof view->fmtowns_receipt.dungeon_palettes);
        std::memcpy(view->tk1_fmtowns_level_palettes, view->fmtowns_receipt.dungeon_palettes,
                    sizeof view->tk1_fmtowns_level_palettes);
    }
    return true;
}

}  // namespace

// True for the seven consecutive catalogue entries from this slot. The count is fixed here, so it
// must follow a change to that block.
int m11_tk1_graphics_is_atari_st(const char *md5) {
    return M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_ATARI_ST, 7, md5);
}

// Works as the Atari ST test does, over a block of six entries.
int m11_tk1_graphics_is_amiga(const char *md5) { return M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_AMIGA, 6, md5); }

// Writes the path of a known dungeon below data_dir and returns 1, or returns 0 with out set to an
// empty string. The catalogue rows are tried in order; within a row the usual places come before
// the search by digest. A file is accepted by its digest, never by its name alone.
int m11_resolve_builtin_dungeon_path(char *out, size_t size, const char *data_dir, const char *game_id,
                                     const char *edition_md5) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!has_text(data_dir) || !has_text(game_id)) return 0;
    const bool demo = M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_AMIGA_DEMO, 1, edition_md5) != 0;
    const char *name = demo ? "DemoDun.dat" : "DUNGEON.DAT";
    // For title A with an edition named only its own dungeon counts.
    const char *only = nullptr;
    bool none = false;
    if (same(game_id, "tk1") && has_text(edition_md5)) {
        // The count is 1, so only the first checked PC digest is accepted. The multilanguage one,
        // like other named editions except the Amiga demo, finds nothing here, and its dungeon has
        // to come from beside its graphics or from the request.
        if (M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_PC34_CHECKED, 1, edition_md5)) {
            only = M12_Catalogue_GameViewDigest(M12_GVD_TK1_PC34_DUNGEON);
        } else if (demo) {
            only = M12_Catalogue_GameViewDigest(M12_GVD_BUILTIN_DUNGEON + 3);
        } else {
            none = true;
        }
    }
    if (none) return 0;
    static const char *const k_tk1_places[] = {
        "tk1/dos_extract/Tarkaneth_DOS_EN_Version-34/DATA/DUNGEON.DAT",
        "tk1/dos_extract/Tarkaneth_DOS_EN_Version-34/DUNGEON.DAT",
        "tk1/DATA/DUNGEON.DAT",
        "dos_extract/Tarkaneth_DOS_EN_Version-34/DATA/DUNGEON.DAT",
        "dos_extract/Tarkaneth_DOS_EN_Version-34/DUNGEON.DAT",
        "DATA/DUNGEON.DAT",
    };
    char candidate[kPathSize];
    for (int32_t row = 0; row < 12; ++row) {
        if (!same(M12_Catalogue_BuiltinDungeonGame(row), game_id)) continue;
        const char *md5 = M12_Catalogue_GameViewDigest(M12_GVD_BUILTIN_DUNGEON + row);
        // Rows without a digest cannot be verified and are skipped; with an edition named, so are
        // the rows of other dungeons.
        if (!md5[0] || (only && !same(md5, only))) continue;
        // Bounded by the smaller of the caller's buffer and kPathSize. A smaller buffer would get
        // a shortened path, so callers should pass at least kPathSize bytes.
        auto take = [&](const char *path) {
            std::snprintf(out, size < kPathSize ? size : kPathSize, "%s", path);
            return 1;
        };
        if (same(game_id, "tk1")) {
            char tk1_named[64];
            std::snprintf(tk1_named, sizeof tk1_named, "tk1/%s", name);
            for (const char *tail : {name, (const char *)tk1_named}) {
                // A candidate that does not fit is passed over, since a shortened path could name
                // another file.
                if (std::snprintf(candidate, sizeof candidate, "%s/%s", data_dir, tail) < (int)sizeof candidate &&
                    file_has_md5(candidate, md5)) {
                    return take(candidate);
                }
            }
            for (const char *tail : k_tk1_places) {
                if (std::snprintf(candidate, sizeof candidate, "%s/%s", data_dir, tail) < (int)sizeof candidate &&
                    file_has_md5(candidate, md5)) {
                    return take(candidate);
                }
            }
        } else if (same(game_id, "rqz")) {
            for (const char *tail : {"DUNGEON.DAT", "rqz/DUNGEON.DAT"}) {
                if (std::snprintf(candidate, sizeof candidate, "%s/%s", data_dir, tail) < (int)sizeof candidate &&
                    file_has_md5(candidate, md5)) {
                    return take(candidate);
                }
            }
        }
        // Comes after this row's fixed places, yet before the fixed places of the next row.
        if (asset_find_by_md5(data_dir, md5, candidate, sizeof candidate, 32) == 1) return take(candidate);
    }
    return 0;
}

// Asks the boot receipt which presentation mode may be used with this data folder, and stores the
// answer in the view. Returns 0 with the mode unchanged for other games and when the receipt
// cannot be prepared. The phase only labels the verbose message.
int m11_apply_tk1_presentation_mode_resolution(M11GameView *view, const M11LaunchRequest *request,
                                               const char *phase) {
    if (!view || !request || !same(request->game_id, "tk1")) return 0;
    Tk1V2BootStartupReceipt receipt{};
    if (!tk1_v2_boot_startup_prepare_pc34("tk1", request->data_dir, request->presentation_mode, &receipt)) {
        return 0;
    }
    if (request->verbose) {
        std::fprintf(stderr,
                     "glimmerak: tk1-presentation-gate phase=%s requested=%d resolved=%d admitted=%d "
                     "root-match=%d source-material=%d review-receipt=%d manifest=%s\n",
                     text_or(phase, "unknown"), (int)receipt.requested_mode, (int)receipt.resolved_mode,
                     (int)receipt.real_art_admitted, (int)receipt.real_art_gate.asset_root_present,
                     (int)receipt.real_art_gate.finished_real, (int)receipt.real_art_gate.promoted,
                     text_or(receipt.real_art_gate.receipt_manifest_path, "(missing)"));
    }
    // Modes 1 to 3 pass through; a resolved 5 or -1 becomes 0.
    view->presentation_mode =
        receipt.resolved_mode >= 1 && receipt.resolved_mode <= 3 ? receipt.resolved_mode : 0;
    return 1;
}

// Runs a whole start in order: choose the dungeon path, load it if it is to be buffered, reset the
// view, bind buffered graphics, build the world, then finish by route. Both pointers must be
// valid, as they are not tested here. Returns 1 only when a requested save was also loaded.
int m11_game_view_start_tk1_route(M11GameView *view, const M11LaunchRequest *request) {
    const bool tk1 = same(request->game_id, "tk1");
    const Edition e = classify(request);
    const char *source = request->source_path;
    char dungeon[kPathSize] = "";
    // Set when the path receipt yields a path of its own. The file reader then opens that path
    // directly, without the buffered checks.
    bool from_request = false;

    const bool fmtowns = request->fmtowns != 0;
    const char *fmtowns_data = request->fmtowns_japanese ? "JDATA" : "DATA";
    const bool data_folder = has_text(request->data_dir) && FSP_DirExists(request->data_dir);
    if (fmtowns && has_text(request->data_dir)) {
        if (data_folder) {
            char folder[kPathSize];
            // With no graphics file on disk to go by, the dungeon is expected in DATA, or JDATA
            // for Japanese. If that folder does not exist, data_dir itself is searched.
            if (!has_text(source) || is_virtual(source)) {
                if (std::snprintf(folder, sizeof folder, "%s/%s", request->data_dir, fmtowns_data) >= (int)sizeof folder) {
                    return 0;
                }
                if (!FSP_DirExists(folder)) std::snprintf(folder, sizeof folder, "%s", request->data_dir);
            } else {
                const size_t length = folder_length(source);
                // Drops the separator: for "DATA/GRAPHICS.DAT" the length is 5 and the folder
                // becomes "DATA". A bare file name means the current folder.
                std::snprintf(folder, sizeof folder, "%.*s", (int)(length ? length - 1 : 0), source);
                if (!length) std::snprintf(folder, sizeof folder, ".");
            }
            // Exactly one match is required. None, or two names differing only in case, ends the
            // start.
            if (FSP_FindUniqueFileIgnoreCase(folder, "DUNGEON.DAT", dungeon, sizeof dungeon) != 1) return 0;
        } else if (std::snprintf(dungeon, sizeof dungeon, "%s::%s/DUNGEON.DAT", request->data_dir, fmtowns_data) >=
                   (int)sizeof dungeon) {
            return 0;
        }
    } else if (!e.explicit_path && has_text(source) &&
        (is_virtual(source) || e.atari_st || e.amiga || (e.pc_checked && !has_text(request->dungeon_path)))) {
        // The dungeon is expected beside the graphics: "a.zip::DATA/GRAPHICS.DAT" leads to
        // "a.zip::DATA/DUNGEON.DAT", or to the edition's own dungeon name.
        const size_t folder = is_virtual(source) ? virtual_member_folder_length(source) : folder_length(source);
        if (!join(dungeon, sizeof dungeon, source, folder, e.dungeon_name)) return 0;
        // On disk the joined name is only a guess at the spelling, so the folder is searched
        // without regard to case and the real name replaces it. Archive members keep the joined
        // name.
        if (!is_virtual(source) && !has_text(request->dungeon_path)) {
            char folder_path[kPathSize];
            std::snprintf(folder_path, sizeof folder_path, "%.*s", (int)(folder ? folder - 1 : 0), source);
            if (!folder) std::snprintf(folder_path, sizeof folder_path, ".");
            char found[kPathSize];
            // For a checked PC edition the right name with the wrong contents does not count, and
            // the search by digest below gets its turn.
            bool fits = FSP_FindUniqueFileIgnoreCase(folder_path, e.dungeon_name, found, sizeof found) == 1 &&
                        (!e.pc_checked || file_has_md5(found, e.expected_md5));
            if (fits) {
                std::snprintf(dungeon, sizeof dungeon, "%s", found);
            } else if (e.pc_checked || e.amiga_multi) {
                char paths[2][512];
                // Room for two results is enough to tell a single match from several. An ambiguous
                // result is refused rather than settled by taking the first.
                const int n = asset_collect_files_by_md5(folder_path, e.expected_md5, paths, 2, e.pc_checked ? 32 : 0);
                if (n != 1) return 0;
                std::snprintf(dungeon, sizeof dungeon, "%s", paths[0]);
            } else {
                return 0;
            }
        }
    } else {
        // Both routes build a title A world, so both ask the receipt as
        // title A.
        Tk1V1DungeonPathReceipt receipt{};
        // Reached when the graphics path gives no lead or the player named a dungeon. The receipt
        // decides between a given path and the built-in search.
        if (!tk1_v1_startup_dungeon_path_receipt_pc34("tk1", request->data_dir, request->dungeon_path,
                                                      request->kind, &receipt)) {
            return 0;
        }
        if (!receipt.builtin_path) {
            std::snprintf(dungeon, sizeof dungeon, "%s", receipt.dungeon_path);
            from_request = true;
        } else if (!m11_resolve_builtin_dungeon_path(dungeon, sizeof dungeon, request->data_dir, "tk1",
                                                     request->edition_md5)) {
            return 0;
        }
    }
    if (!fmtowns && is_virtual(request->data_dir) && is_virtual(source) && !e.explicit_path) {
        const size_t folder = virtual_member_folder_length(source);
        if (!join(dungeon, sizeof dungeon, source, folder, e.dungeon_name)) return 0;
        from_request = false;
    }

    // Memory loading is for archives, for editions whose byte order must be settled and for PC
    // dungeons with a digest check. For example, a checked PC dungeon found beside its graphics is
    // buffered, while one named by the player is opened by the file reader. FM Towns has its own
    // branch further down.
    const bool buffered = !from_request && !fmtowns &&
                          (is_virtual(dungeon) || e.atari_st || e.amiga || (e.pc_checked && !e.explicit_path));
    Buffer buffer;
    if (buffered && !load_buffered_dungeon(dungeon, e, &buffer)) return 0;

    // Nothing above changed the view; from here on a failure leaves a
    // constructed, unstarted one.
    const int32_t mode = view->presentation_mode;
    m11_game_view_reset(view);
    view->presentation_mode = mode;
    view->frame_width = request->frame_width;
    view->frame_height = request->frame_height;
    m11_apply_launcher_options_handoff(view, request);
    if (tk1) m11_apply_tk1_presentation_mode_resolution(view, request, "post-reinit");

    if (fmtowns && has_text(request->data_dir) && !data_folder) {
        // The graphics bind takes them from the view.
        char member[32];
        std::snprintf(member, sizeof member, "%s/GRAPHICS.DAT", fmtowns_data);
        size_t size = 0;
        if (!m11_tk1_fmtowns_read_archive_member(request->data_dir, member, &view->fmtowns_graphics, &size)) return 0;
        view->fmtowns_graphics_size = (int64_t)size;
    }

    // Buffered starts bind their graphics before the world is built, because the rules and timing
    // chosen after the build depend on the loader's flags. The request's source is preferred.
    // Without it, GRAPHICS.DAT beside an archived dungeon is used, and a dungeon on disk has no
    // substitute.
    if (buffered) {
        char graphics[kPathSize];
        if (has_text(source) && std::strlen(source) < kPathSize) {
            std::snprintf(graphics, sizeof graphics, "%s", source);
        } else if (is_virtual(dungeon)) {
            if (!join(graphics, sizeof graphics, dungeon, virtual_member_folder_length(dungeon), "GRAPHICS.DAT")) {
                return 0;
            }
        } else {
            return 0;
        }
        Buffer g;
        // When an edition is named, its digest must match these bytes, so the flags derived from
        // that digest also hold for the graphics.
        bool bound = asset_read_path_alloc(graphics, &g.bytes, &g.size) == 1 &&
                     (!has_text(request->edition_md5) || asset_memory_matches_md5(g.bytes, g.size, request->edition_md5));
        if (bound) {
            M11AssetLoader &loader = view->asset_loader;
            // The Atari ST is known from the digest and the Amiga format from a probe of the
            // bytes. Other data goes to the general reader first and to the legacy reader only if
            // that refuses it.
            if (e.atari_st) {
                bound = M11_AssetLoader_InitTk1AtariStFromBuffer(&loader, g.bytes, g.size);
            } else if (tk1_v1_amiga_graphics_probe(g.bytes, g.size)) {
                bound = M11_AssetLoader_InitTk1LegacyFromBuffer(&loader, g.bytes, g.size, 1);
            } else {
                bound = M11_AssetLoader_InitFromBuffer(&loader, g.bytes, g.size) ||
                        M11_AssetLoader_InitTk1LegacyFromBuffer(&loader, g.bytes, g.size, 0);
            }
        }
        if (!bound) {
            std::fprintf(stderr, "glimmerak: TK1 startup failed binding virtual GRAPHICS.DAT path=%s bytes=%zu\n",
                         graphics, g.size);
            return 0;
        }
        std::snprintf(view->asset_loader.description, sizeof view->asset_loader.description, "%s", graphics);
        view->asset_loader_bound = 1;
    }

    int built;
    if (buffered) {
        // True when classify replaced the plain PC digest by that of a language file. Such a file
        // has a different layout and needs its own world reader.
        const bool multilang_body = e.pc_checked && !e.explicit_path &&
                                    !same(e.expected_md5, M12_Catalogue_GameViewDigest(M12_GVD_TK1_PC34_DUNGEON));
        built = multilang_body
                    ? F0882M_WORLD_InitFromPcMultilangBodyBuffer_Compat(buffer.bytes, buffer.size, kWorldSeed, &view->world)
                    : F0882_WORLD_InitFromDungeonDatBuffer_Compat(buffer.bytes, buffer.size, kWorldSeed, &view->world);
        // Runs only after a refusal, and once. If the buffer cannot grow, built stays 0 and the
        // failure is reported below.
        if (!built && !multilang_body && append_sum(&buffer)) {
            // The file reader takes a dungeon file without the trailing sum
            // the memory reader checks; the buffered load takes it too.
            built = F0882_WORLD_InitFromDungeonDatBuffer_Compat(buffer.bytes, buffer.size, kWorldSeed, &view->world);
        }
    } else if (fmtowns) {
        char member[32];
        std::snprintf(member, sizeof member, "%s/DUNGEON.DAT", fmtowns_data);
        // Folder and archive end up in the same Buffer, so the identity check below covers both.
        const bool read = data_folder ? asset_read_path_alloc(dungeon, &buffer.bytes, &buffer.size) == 1
                                      : m11_tk1_fmtowns_read_archive_member(request->data_dir, member, &buffer.bytes,
                                                                            &buffer.size) == 1;
        const int32_t slot = request->fmtowns_japanese ? M12_GVD_TK1_FMTOWNS_JA_DUNGEON : M12_GVD_TK1_FMTOWNS_EN_DUNGEON;
        // Room for 32 hex digits and the terminator.
        char md5[33] = "";
        // The slot belongs to the requested language, so the English dungeon is refused for a
        // Japanese start and the reverse.
        if (!read || asset_memory_md5_hex(buffer.bytes, buffer.size, md5) != 1 ||
            !M12_Catalogue_GameViewDigestIn(slot, 1, md5)) {
            std::fprintf(stderr, "glimmerak: TK1 FM Towns dungeon identity rejected: %s\n", dungeon);
            return 0;
        }
        built = request->fmtowns_japanese
                    ? F0882J_WORLD_InitFromDungeonDatBufferFmTownsJp_Compat(buffer.bytes, buffer.size, kWorldSeed,
                                                                            &view->world)
                    : F0882_WORLD_InitFromDungeonDatBuffer_Compat(buffer.bytes, buffer.size, kWorldSeed, &view->world);
    } else {
        std::printf("LOADING DUNGEON: [%s]\n", dungeon);
        std::fflush(stdout);
        // Reads the file itself, so no Buffer is filled and the error message below reports 0
        // buffered bytes.
        built = F0882_WORLD_InitFromDungeonDat_Compat(dungeon, kWorldSeed, &view->world);
    }
    if (!built) {
        if (tk1) {
            std::fprintf(stderr, "glimmerak: TK1 startup failed initializing world dungeon=%s buffered-bytes=%zu\n",
                         dungeon, buffer.size);
        }
        // The view is not shut down here, so the status text stays in it for the caller.
        m11_set_status(view, "BOOT", "FAILED TO LOAD DUNGEON.DAT");
        return 0;
    }

    const M11AssetLoader &loader = view->asset_loader;
    view->world.atari_st_rules = loader.tk1_atari_st ? 1u : 0u;
    // In an unbuffered start the loader is not bound yet, so these flags are still as the reset
    // left them. For FM Towns the timing is set again once its launcher has been accepted.
    if (!loader.tk1_atari_st && !loader.legacy && !loader.tk1_amiga36 && !loader.fmtowns) {
        TK1_V1_VBlankTiming_ConfigurePc34(&view->tk1_vblank);
    } else if (loader.tk1_amiga36) {
        TK1_V1_VBlankTiming_ConfigureAmiga36(&view->tk1_vblank);
    }

    std::memset(&view->mirror_catalog, 0, sizeof view->mirror_catalog);
    // Reads the things of the loaded dungeon, so it has to follow the world build.
    F0652_CHAMPION_BuildMirrorCatalog_Compat(view->world.dungeon_things, &view->mirror_catalog);
    view->mirror_catalog_built = view->mirror_catalog.count > 0 ? 1 : 0;

    if (!tk1) {
        view->started = 1;
        view->started_from_launcher = 1;
        view->kind = request->kind;
        std::snprintf(view->edition_md5, sizeof view->edition_md5, "%s", text_or(request->edition_md5, ""));
        // Taken as requested: the presentation receipt is consulted for title A only.
        view->presentation_mode = request->presentation_mode;
        view->frame_width = request->frame_width;
        view->frame_height = request->frame_height;
        view->ui_density = request->ui_density >= 1 && request->ui_density <= 3 ? request->ui_density : 0;
        std::snprintf(view->title, sizeof view->title, "%s", request->title);
        std::snprintf(view->game_id, sizeof view->game_id, "%s", text_or(request->launch_label, "launcher"));
        std::snprintf(view->dungeon_path, sizeof view->dungeon_path, "%s", dungeon);
        m11_set_status(view, "BOOT", "GAME DATA LOADED");
        m11_set_inspect_readout(view, "READY",
                                "CLICK CENTER TO ADVANCE OR READ, CLICK SIDES TO TURN, TAB PICKS THE FRONT CHAMPION");
        const size_t folder = folder_length(dungeon);
        char graphics[kPathSize];
        // Graphics are optional on this route. If the file beside the dungeon is missing or
        // unreadable, the start still succeeds with the loader unbound and no font.
        if (folder > 0 && join(graphics, sizeof graphics, dungeon, folder, "GRAPHICS.DAT") &&
            M11_AssetLoader_Init(&view->asset_loader, graphics)) {
            view->asset_loader_bound = 1;
            M11_Font_Init(&view->font);
            // The font is read through the loader's stream and index, so both must exist.
            if (view->asset_loader.stream && view->asset_loader.index &&
                M11_Font_LoadFromGraphicsDat(&view->font, view->asset_loader.stream, view->asset_loader.index)) {
                view->font_loaded = 1;
            }
        }
    } else {
        // The facts only borrow their strings from the request and from the local dungeon path.
        // Two receipts are derived from them, one for the start and one for the graphics, and
        // these are then applied to the view in that order.
        Tk1V1StartFacts facts{};
        facts.game_id = request->game_id;
        facts.launch_label = request->launch_label;
        facts.title = request->title;
        facts.edition_md5 = request->edition_md5;
        facts.dungeon_path = dungeon;
        facts.kind = request->kind;
        // Comes from the view, where the mode has already been resolved, not from the request.
        facts.presentation_mode = view->presentation_mode;
        facts.frame_width = request->frame_width;
        facts.frame_height = request->frame_height;
        facts.ui_density = request->ui_density;
        facts.route = 3;
        Tk1V1RuntimeStartReceipt start{};
        Tk1V1GraphicsBindReceipt graphics{};
        if (!tk1_v1_startup_runtime_ready_receipt_pc34(&facts, &start, &graphics)) {
            std::fprintf(stderr, "glimmerak: TK1 startup runtime receipt rejected game=%s asset=%s dungeon=%s\n",
                         text_or(request->game_id, "(null)"), text_or(request->edition_md5, "(none)"), dungeon);
            return 0;
        }
        if (has_text(source) && has_text(request->edition_md5)) {
            // A path too long for the receipt is refused, since the copy would be cut and point to
            // a different file.
            if (std::strlen(source) >= sizeof graphics.graphics_path) return 0;
            std::snprintf(graphics.graphics_path, sizeof graphics.graphics_path, "%s", source);
        }
        if (!m11_apply_tk1_startup_runtime_start_receipt(view, &start)) {
            std::fprintf(stderr, "glimmerak: TK1 runtime start receipt apply failed handled=%d active=%d title=%s\n",
                         (int)start.handled, (int)view->started, start.title);
            return 0;
        }
        // By now the start receipt has been applied to the view, so a failure has to shut it down
        // and not merely return.
        if (!m11_apply_tk1_startup_graphics_bind_receipt(view, &graphics, request->edition_md5, fmtowns ? 1 : 0)) {
            std::fprintf(stderr, "glimmerak: TK1 graphics bind failed fmtowns=%d path=%s bytes=%zu\n", fmtowns ? 1 : 0,
                         graphics.graphics_path, (size_t)view->fmtowns_graphics_size);
            M11_GameView_Shutdown(view);
            return 0;
        }
        if (view->asset_loader.tk1_amiga36) {
            // The language can be chosen only after the bind, when the loader is known to hold
            // this edition's graphics. Without a code English is used.
            const char *code = m11_game_view_launcher_ops().language_code(request->language);
            if (!M11_AssetLoader_SetTk1Amiga36Language(&view->asset_loader, text_or(code, "EN"))) {
                std::fputs("glimmerak: TK1 A36 localized graphics selection failed before first draw\n", stderr);
                M11_GameView_Shutdown(view);
                return 0;
            }
        }
        // Applies to new games only; a resumed one loads its save at the end. FM Towns, Atari ST
        // and legacy graphics are left out. The pools must be reserved before the baseline is
        // captured.
        if (!has_text(request->resume_save_path) && !fmtowns && !view->asset_loader.tk1_atari_st &&
            !view->asset_loader.legacy) {
            // The reserved records belong to the dungeon as built: saves
            // measure play's changes against it, and counts that grew after
            // it was kept would refuse every save of this game.
            if (!F0506_DUNGEON_ReserveFreshPc34Pools_Compat(view->world.dungeon_header, view->world.dungeon_things) ||
                tk1_world_capture_dungeon_baseline(&view->world) != 1) {
                M11_GameView_Shutdown(view);
                return 0;
            }
        }
        if (request->verbose && !fmtowns) {
            const char *handoff = view->asset_loader.tk1_atari_st ? "atari-st-tkrqz1"
                                  : view->asset_loader.tk1_amiga36 ? "amiga-a36-f0466"
                                  : view->asset_loader.legacy      ? "amiga-img2"
                                                                   : "pc-img3";
            std::printf("TK1 READY: gameId=tk1 dataDir=%s handoff=%s graphicsPath=%s dungeonPath=%s "
                        "f0306FirstOperandFirst=%u\n",
                        text_or(request->data_dir, "(null)"), handoff,
                        view->asset_loader_bound ? text_or(view->asset_loader.description, "(none)") : "(none)",
                        dungeon, view->asset_loader.tk1_atari_st ? 1u : 0u);
            std::fflush(stdout);
        }
    }

    // Judged by the graphics actually bound, not by the request's fmtowns flag. It therefore has
    // to come after the bind, and it also applies to a start that was not announced as FM Towns.
    if (tk1 && view->asset_loader.legacy && !view->asset_loader.legacy_big_endian &&
        !start_fmtowns_native_launcher(view, request)) {
        M11_GameView_Shutdown(view);
        return 0;
    }

    uint32_t hash = 0;
    // A failed hash does not end the start here; world_hash then keeps its former value.
    if (F0891_ORCH_WorldHash_Compat(&view->world, &hash)) view->world_hash = hash;
    if (view->started) mark_explored(view);
    m11_log_event(view, 11, "T0: %s LOADED", view->title);
    // A game that silently ignored the save it was asked to resume would
    // not be the one asked for: a refused save fails the start.
    if (has_text(request->resume_save_path)) {
        // Runs last, because it needs a view whose world and graphics are complete.
        if (!m11_game_view_load_quicksave_path(view, request->resume_save_path)) return 0;
        m11_log_event(view, 4, "RESUMED: %s", request->resume_save_path);
    }
    return 1;
}

// Starts title A from a data folder alone, through the general entry. Fields not set here keep
// their initial values, so neither an edition nor a save is asked for.
int M11_GameView_StartTk1(M11GameView *view, const char *data_dir) {
    M11LaunchRequest request{};
    request.title = "TARKANETH";
    request.game_id = "tk1";
    request.launch_label = "tk1";
    request.data_dir = data_dir;
    request.language = -1;
    request.kind = 0;
    const int started = M11_GameView_Start(view, &request);
    // Applied after the start and only on success, since the start resets the view and would wipe
    // it.
    if (started) m11_apply_tk1_startup_launch_path_receipt(view, 3);
    return started;
}
