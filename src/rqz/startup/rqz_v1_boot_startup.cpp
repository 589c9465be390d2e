/*
 * Finds a graphics and dungeon pair, identifies its edition by digest and turns it into a running
 * game for a launcher. The state lives in one RqzV1BootProfile: init gives it a folder, the scan
 * fills in paths, digests and variant, and entering the game loads the dungeon into the profile's
 * runtime, with each step testing what the one before left. Paths written "image::member" have
 * their bytes held in the profile, so a null byte pointer there means the file is read from its
 * path. The launch functions run these steps in order, apply a resumed save or an import, and then
 * hand the profile over or report a static message. The entry gates and the diagnostic report only
 * read the profile.
 */
#include "rqz/startup/rqz_v1_boot_startup.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "shared/media/admission/zip_candidates_m12.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_fnv.h"
#include "rqz/startup/rqz_v1_boot_names.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/saves/rqz_v1_variants.h"
#include "rqz/view/rqz_v1_inscriptions.h"
#include "shared/formats/rqz_v1_graphics_files.h"

namespace {

// Null and empty text count as the same thing throughout: a path or digest that was not given.
bool given(const char *s) { return s && *s; }

uint32_t fnv1a(uint32_t h, const char *text) {
    h = gk_fnv1a32_str_update(h, text);
    return h;
}

// The launch's outcome texts are static, as the game view keeps pointers.
void host_fail(RqzV1BootStartupLaunch *launch, const char *message) {
    launch->host.result = 0;
    launch->host.status = "BOOT";
    launch->host.message = message;
    launch->host.log_code = 8;
}

// Maps the receipt's text to an equal string literal, because the receipt's own buffer lives
// inside the launch record. A text missing from the table reaches the player as the general
// failure, so a new handoff reason needs an entry here as well.
const char *static_handoff_text(const char *reason) {
    static const char *const known[] = {"RQZ RESUMED",       "RQZ RESUME FAILED", "RQZ IMPORT READY",
                                        "RQZ IMPORT FAILED", "RQZ READY",         "RQZ BOOT FAILED",
                                        "RQZ ORIGINAL SAVE REQUIRED", "RQZ RQZWIN SAVE NOT RESUMABLE",
                                        "RQZ SAVE NOT FOUND"};
    for (const char *k : known) {
        if (std::strcmp(reason, k) == 0) return k;
    }
    return "RQZ STARTUP FAILED";
}

bool is_fmtowns(int32_t variant) { return variant == 9 || variant == 10; }

// A save's file: a member of a disk image or archive ("image::member") is
// there as far as its container is; the save readers judge the member.
bool save_file_exists(const char *path) {
    // The first "::" ends the outermost container, the only part that is a real file on disk. For
    // "a.zip::b.st::SAVE" the test is made on "a.zip".
    const char *sep = std::strstr(path, "::");
    if (!sep) return FSP_FileExists(path) != 0;
    const std::string container(path, (size_t)(sep - path));
    return FSP_FileExists(container.c_str()) != 0;
}

// The editions no row of the variant table knows (the Amiga editions'
// start-ups are the game view's).
bool needs_missing_media(int32_t variant) { return variant >= 13; }

// Clears pointers and sizes together, so a second call frees nothing twice. The null pointers
// matter elsewhere: load_dungeon and unchanged take a null buffer to mean that the file is read
// from its path.
void free_pair(RqzV1BootProfile *profile) {
    std::free(profile->graphics_bytes);
    std::free(profile->dungeon_bytes);
    profile->graphics_bytes = profile->dungeon_bytes = nullptr;
    profile->graphics_size = profile->dungeon_size = 0;
}

// Writes the outputs only on success and then passes the malloc'd buffer to the caller, who
// releases it with std::free. An empty member counts as a failure, so a held buffer has at least
// one byte.
bool read_virtual(const char *path, uint8_t **bytes, uint64_t *size) {
    uint8_t *read = nullptr;
    size_t n = 0;
    if (asset_read_virtual_path_alloc(path, &read, &n) != 1 || !read || n == 0) {
        std::free(read);
        return false;
    }
    *bytes = read;
    *size = n;
    return true;
}

// Clears the launch's pointer after the free, so a later cleanup of the same launch has no profile
// left to release.
void release_launch_profile(RqzV1BootStartupLaunch *launch) {
    rqz_v1_boot_profile_free(launch->profile);
    launch->profile = nullptr;
}

}  // namespace

// Overwrites the record without freeing anything in it, so a profile that has been used goes
// through rqz_v1_boot_cleanup first. Returns 1 on success, unlike the scan and the entry into the
// game, which return 0.
int rqz_v1_boot_profile_init(RqzV1BootProfile *profile, const char *data_dir) {
    if (!profile) return 0;
    std::memset(profile, 0, sizeof *profile);
    std::snprintf(profile->game_id, sizeof profile->game_id, "rqz");
    std::snprintf(profile->data_dir, sizeof profile->data_dir, "%s", data_dir ? data_dir : "");
    profile->state = RQZ_BOOT_STATE_INITIALISED;
    profile->tick_ms = RQZ_RUNTIME_TICK_MS;
    // This 255 and the start map 0 below are tested again by rqz_v1_boot_assume_no_tk1_runtime,
    // which refuses the profile if either has changed.
    profile->entrance_map_index = 255;
    profile->start_map_index = 0;
    // Placeholder position until rqz_v1_boot_enter_game replaces it with the party pose read from
    // the dungeon.
    profile->party_x = 5;
    profile->party_y = 5;
    rqz_v1_character_init_default(&profile->imported_party);
    rqz_v1_runtime_init(&profile->runtime, data_dir);
    // The per-user save folder the runtime chose, unless one is set later.
    std::snprintf(profile->save_root, sizeof profile->save_root, "%s", profile->runtime.save_dir);
    // With assets_ready still 0 this numbers the bindings and marks each one unavailable, so the
    // table can be read before a scan.
    rqz_v1_boot_startup_assets_resolve_pc34(profile);
    return 1;
}

// Rebuilds the whole binding table from assets_ready, graphics_found and graphics_path. It has to
// run again whenever one of these changes, which is why the scan calls it after clearing them and
// once more after success.
void rqz_v1_boot_startup_assets_resolve_pc34(RqzV1BootProfile *profile) {
    if (!profile) return;
    const int32_t resolved =
        profile->assets_ready && profile->graphics_found && given(profile->graphics_path) ? 1 : 0;
    // Required follows available: while no graphics are resolved, nothing is reported as required
    // either.
    profile->startup_assets_resolved = profile->startup_assets_required = resolved;
    // With no rqzwin graphics file held, graphics 17 and 40 come from the
    // edition's own file like the rest.
    profile->startup_rqz_entries = 0;
    // One graphic number for each binding, in order. Binding ids start at 1, so index 7 becomes
    // binding 8 with graphic 17, and index 8 becomes binding 9 with graphic 40.
    static const int32_t graphics[RQZ_STARTUP_BINDINGS] = {1, 1, 1, 2, 3, 4, 5, 17, 40};
    for (int i = 0; i < RQZ_STARTUP_BINDINGS; ++i) {
        RqzV1StartupAssetBinding &b = profile->startup_bindings[i];
        std::memset(&b, 0, sizeof b);
        b.binding_id = i + 1;
        b.source_kind = RQZ_STARTUP_SOURCE_GRAPHICS;
        b.graphic_number = graphics[i];
        b.available = b.required = resolved;
        if (resolved) std::snprintf(b.source_path, sizeof b.source_path, "%s", profile->graphics_path);
    }
}

// Takes the 1-based binding id and returns null outside the table. The pointer leads into the
// profile itself, so it lasts no longer than the profile and its contents change with the next
// resolve.
const RqzV1StartupAssetBinding *rqz_v1_boot_startup_asset_binding_pc34(const RqzV1BootProfile *profile, int n) {
    if (!profile || n < 1 || n > RQZ_STARTUP_BINDINGS) return nullptr;
    return &profile->startup_bindings[n - 1];
}

const char *rqz_v1_boot_startup_asset_source_name_pc34(int32_t kind) {
    if (kind == RQZ_STARTUP_SOURCE_GRAPHICS) return "graphics.dat";
    if (kind == RQZ_STARTUP_SOURCE_RQZGRAPHICS) return "rqzgraphics.dat";
    return "none";
}

int rqz_v1_boot_rqzgraphics_palette_receipt_ready(const RqzV1BootProfile *) { return 0; }

// Releases what the profile holds but not the record itself, so it also suits a profile that was
// not allocated on the heap. rqz_v1_boot_profile_free adds the free for a calloc'd one.
void rqz_v1_boot_cleanup(RqzV1BootProfile *profile) {
    if (!profile) return;
    // A zeroed record never had a runtime to release.
    if (profile->state != RQZ_BOOT_STATE_ZEROED) rqz_v1_runtime_release(&profile->runtime);
    // Media buffers are given back with std::free, so whatever fills these arrays must allocate
    // with malloc or its relatives.
    for (RqzV1BootMedia &m : profile->fmtowns_media) std::free(m.bytes);
    for (RqzV1BootMedia &m : profile->fmtowns_portraits) std::free(m.bytes);
    free_pair(profile);
    // Zeroing last leaves null pointers behind, so no buffer can be freed a second time through
    // this record.
    std::memset(profile, 0, sizeof *profile);
}

void rqz_v1_boot_profile_free(RqzV1BootProfile *profile) {
    if (!profile) return;
    rqz_v1_boot_cleanup(profile);
    std::free(profile);
}

// Classifies by the bare file name, 0 standing for no path. "disk.zip::RQZ.DAT" gives 1, because
// the name starts after the last "/" or "::". Only the all-upper and all-lower spellings are
// matched; "Rqz.dat" falls through to 3.
int32_t rqz_v1_boot_graphics_kind(const char *path) {
    if (!given(path)) return 0;
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/' || (p[0] == ':' && p[1] == ':')) name = p + (*p == '/' ? 1 : 2);
    }
    if (std::strcmp(name, "RQZ.DAT") == 0 || std::strcmp(name, "rqz.dat") == 0) return 1;
    if (std::strcmp(name, "RQZGRAPH.DAT") == 0 || std::strcmp(name, "rqzgraph.dat") == 0) return 2;
    return 3;
}

// Compares the last characters without regard to case: "B.ST" ends in ".st" because its characters
// 1 to 3 match. An empty suffix fits any text.
int rqz_v1_boot_has_suffix_pc34(const char *text, const char *suffix) {
    if (!text || !suffix) return 0;
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    if (m > n) return 0;
    for (size_t i = 0; i < m; ++i) {
        // The casts are needed because tolower is undefined for negative values, which a plain
        // char above 127 can be.
        if (std::tolower((unsigned char)text[n - m + i]) != std::tolower((unsigned char)suffix[i])) return 0;
    }
    return 1;
}

// Forms the title file's path beside the graphics. For a member it only builds the name and does
// not look inside the container; for a plain file it searches the folder without regard to case
// and needs exactly one match. On failure out is an empty string.
int rqz_v1_boot_selected_amiga31_title_path(const char *graphics_path, char out[512]) {
    if (!out) return 0;
    out[0] = 0;
    if (!given(graphics_path)) return 0;
    const char *last = nullptr;
    // Steps over each "::" to reach the last one, so in nested containers the innermost decides
    // where the title lies.
    for (const char *p = std::strstr(graphics_path, "::"); p; p = std::strstr(p + 2, "::")) last = p;
    if (last) {
        const size_t prefix = (size_t)(last - graphics_path) + 2;
        // The prefix runs through the last "::", and "TITL.DAT" with its terminator takes 9 bytes,
        // so 503 + 9 fills the 512 exactly. Folders inside the member are dropped:
        // "a.zip::dir/X.DAT" becomes "a.zip::TITL.DAT".
        if (!last[2] || prefix > 503) return 0;
        std::memcpy(out, graphics_path, prefix);
        std::memcpy(out + prefix, "TITL.DAT", 9);
        return 1;
    }
    char folder[FSP_PATH_MAX];
    char found[FSP_PATH_MAX];
    if (!FSP_ParentDir(folder, sizeof folder, graphics_path) ||
        FSP_FindUniqueFileIgnoreCase(folder, "TITL.DAT", found, sizeof found) != 1)
        return 0;
    const size_t n = std::strlen(found);
    if (n >= 512) return 0;
    std::memcpy(out, found, n + 1);
    return 1;
}

namespace {

// The Amiga 3.1 multilanguage edition is only whole with its own title
// file: in its own "rqz-amiga31-multi" folder the single TITL.DAT there,
// elsewhere the one beside the graphics.
bool amiga31_title_present(const char *folder, const char *graphics_path) {
    // Without a digest to compare with, the title counts as absent and the edition is not
    // accepted.
    const char *md5 = M12_Catalogue_Digests() ? M12_Catalogue_Digests()->rqz_amiga31_title_md5 : nullptr;
    if (!given(md5)) return false;
    const char *base = folder;
    for (const char *p = folder; *p; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    char title[FSP_PATH_MAX];
    const bool formed = std::strcmp(base, "rqz-amiga31-multi") == 0
                            ? FSP_FindUniqueFileIgnoreCase(folder, "TITL.DAT", title, sizeof title) == 1
                            : rqz_v1_boot_selected_amiga31_title_path(graphics_path, title) == 1;
    // The name alone is not enough: the file found must also have the catalogue's digest.
    return formed && asset_file_matches_md5(title, md5);
}

}  // namespace

// Returns 0 only when a whole pair was identified and, where needed, read into memory; otherwise
// -1. A failed scan leaves assets_ready at 0 but does not lower the state, so later steps have to
// test both.
int rqz_v1_boot_scan_assets(RqzV1BootProfile *profile) {
    if (!profile || profile->state == RQZ_BOOT_STATE_ZEROED) return -1;
    profile->assets_ready = profile->graphics_found = profile->dungeon_found = 0;
    free_pair(profile);
    rqz_v1_boot_startup_assets_resolve_pc34(profile);
    // An empty data folder means the current directory.
    const char *root = given(profile->data_dir) ? profile->data_dir : ".";
    // An edition's own folder under the data folder wins over whatever
    // lies loose beside it; the data folder itself is tried last.
    static const char *const kEditionFolders[] = {"rqz",           "rqz-atari-st-2x", "rqz-amiga-35-en",
                                                  "rqz-amiga-35-multilingual", "rqz-fmtowns-en",
                                                  "rqz-fmtowns-ja", "rqz-extras",      ""};
    RqzV1FoundFile graphics{}, dungeon{};
    char graphics_md5[33] = {}, dungeon_md5[33] = {};
    uint32_t variant = 0;
    char untitled_dungeon[sizeof profile->dungeon_path] = "";
    for (const char *name : kEditionFolders) {
        char folder[sizeof profile->data_dir];
        const int n = name[0] ? std::snprintf(folder, sizeof folder, "%s/%s", root, name)
                              : std::snprintf(folder, sizeof folder, "%s", root);
        // A joined path that does not fit is skipped rather than looked up under a cut-off name.
        if (n < 0 || (size_t)n >= sizeof folder || !FSP_DirExists(folder)) continue;
        // Both finds are cleared for each folder, so graphics from one folder are never paired
        // with a dungeon from another.
        graphics = RqzV1FoundFile{};
        dungeon = RqzV1FoundFile{};
        if (!rqz_v1_runtime_find_graphics(folder, nullptr, &graphics)) continue;
        // Provisional: this records only that some graphics file was seen. The outcomes after the
        // loop set the flag again where it should not stand.
        profile->graphics_found = 1;
        if (!rqz_v1_runtime_find_dungeon(folder, &dungeon)) continue;
        profile->dungeon_found = 1;
        if (!asset_file_md5_hex(graphics.path, graphics_md5) || !asset_file_md5_hex(dungeon.path, dungeon_md5))
            continue;
        // The dungeon must be the one the graphics' own row names: graphics
        // of one edition never run on another edition's dungeon.
        variant = rqz_v1_runtime_detect_variant(0, 0, graphics_md5, dungeon_md5);
        // Variant 12 is matched by its pair but also needs its title file. Without it the dungeon
        // path is remembered and the search goes on, so a later folder with a complete edition
        // still wins.
        if (variant == 12 && !amiga31_title_present(folder, graphics.path)) {
            std::snprintf(untitled_dungeon, sizeof untitled_dungeon, "%s", dungeon.path);
            variant = 0;
        }
        // The first folder with a known pair ends the search, so the order of kEditionFolders is
        // the order of preference. At the break, graphics, dungeon and both digests still describe
        // that folder.
        if (variant != 0) break;
    }
    if (variant == 0 && untitled_dungeon[0]) {
        // Found but not whole: the graphics do not count, and the dungeon's
        // path is kept to say what was there.
        std::snprintf(profile->dungeon_path, sizeof profile->dungeon_path, "%s", untitled_dungeon);
        profile->graphics_found = 0;
        profile->dungeon_found = 1;
        profile->graphics_path[0] = 0;
        profile->graphics_md5[0] = 0;
        profile->graphics_kind = 0;
        profile->variant = 0;
        return -1;
    }
    // No folder held a known pair. graphics_found keeps what the loop saw, while dungeon_found is
    // cleared even if a dungeon file was there.
    if (variant == 0) {
        profile->dungeon_found = 0;
        return -1;
    }
    profile->graphics_found = profile->dungeon_found = 1;
    std::snprintf(profile->graphics_path, sizeof profile->graphics_path, "%s", graphics.path);
    std::snprintf(profile->dungeon_path, sizeof profile->dungeon_path, "%s", dungeon.path);
    std::memcpy(profile->graphics_md5, graphics_md5, sizeof graphics_md5);
    std::memcpy(profile->dungeon_md5, dungeon_md5, sizeof dungeon_md5);
    profile->graphics_kind = rqz_v1_boot_graphics_kind(profile->graphics_path);
    profile->variant = (int32_t)variant;
    // The English Amiga releases start from their own program files beside
    // the graphics; without them the edition cannot start.
    const char *package = variant == 11 ? "amiga31-en" : variant == 5 ? "amiga35-en" : nullptr;
    // Only variants 5 and 11 have a package name; for the others this test is skipped. The paths
    // and digests set above stay in the profile after this failure, though assets_ready is still
    // 0.
    if (package && !rqz_v1_amiga_english_package_ready(profile->graphics_path, package)) {
        profile->graphics_found = 0;
        return -1;
    }
    // Files inside a container are held now: a pair that cannot be read
    // back whole is not found at all.
    if (!rqz_v1_boot_load_native_runtime_pair_pc34(profile)) {
        profile->graphics_found = profile->dungeon_found = 0;
        return -1;
    }
    // Set only after the pair has been loaded, since the binding table and the entry into the game
    // both rely on this flag. The resolve below must follow it, or the bindings would stay
    // unavailable.
    profile->assets_ready = 1;
    profile->state = RQZ_BOOT_STATE_ASSETS_READY;
    rqz_v1_boot_startup_assets_resolve_pc34(profile);
    return 0;
}

// Reads into memory those of the two files that lie inside a container. Returns 1 with nothing
// held when both are plain files, so success does not mean that the byte pointers are set.
int rqz_v1_boot_load_native_runtime_pair_pc34(RqzV1BootProfile *profile) {
    if (!profile) return 0;
    // Bytes held from another pair never stay beside these paths, plain
    // ones included: the game would be entered from them.
    free_pair(profile);
    if (!given(profile->graphics_path) || !given(profile->dungeon_path) || !given(profile->graphics_md5) ||
        !given(profile->dungeon_md5))
        return 0;
    const bool graphics_virtual = std::strstr(profile->graphics_path, "::") != nullptr;
    const bool dungeon_virtual = std::strstr(profile->dungeon_path, "::") != nullptr;
    if (!graphics_virtual && !dungeon_virtual) return 1;
    // Both or neither: if the dungeon cannot be read after the graphics were, the graphics bytes
    // are dropped too, so a half-held pair is never left behind.
    if ((graphics_virtual &&
         !read_virtual(profile->graphics_path, &profile->graphics_bytes, &profile->graphics_size)) ||
        (dungeon_virtual && !read_virtual(profile->dungeon_path, &profile->dungeon_bytes, &profile->dungeon_size))) {
        free_pair(profile);
        return 0;
    }
    return 1;
}

// Keeps the profile's save folder and the runtime's equal. The length is tested against both
// buffers before either is written, so a folder that is too long changes nothing instead of being
// cut.
int rqz_v1_boot_set_save_root(RqzV1BootProfile *profile, const char *folder) {
    if (!profile || !given(folder) || std::strlen(folder) >= sizeof profile->save_root ||
        std::strlen(folder) >= sizeof profile->runtime.save_dir)
        return -1;
    std::snprintf(profile->save_root, sizeof profile->save_root, "%s", folder);
    std::snprintf(profile->runtime.save_dir, sizeof profile->runtime.save_dir, "%s", folder);
    return 0;
}

namespace {
// One text shared by all profiles: each check replaces it, so it has to be read before the next
// check. It points at string literals and is never freed.
const char *s_assumption_reason = "rqz_boot/assume_no_tk1_runtime: ok";
}

// Tests the profile's defaults and reports the first one that does not fit; 0 means that all of
// them passed. A party at (11, 29) is refused, while (11, 5) passes because both coordinates must
// match.
int rqz_v1_boot_assume_no_tk1_runtime(const RqzV1BootProfile *profile) {
    const char *reason = nullptr;
    if (!profile) reason = "rqz_boot/assume_no_tk1_runtime: NULL profile";
    else if (std::strcmp(profile->game_id, "rqz") != 0) reason = "rqz_boot/assume_no_tk1_runtime: game_id is not 'rqz'";
    else if (profile->variant >= 13) reason = "rqz_boot/assume_no_tk1_runtime: variant_id outside RQZ range";
    else if (profile->party_x == 11 && profile->party_y == 29)
        reason = "rqz_boot/assume_no_tk1_runtime: party default matches TK1 HoC (11,29)";
    else if (profile->tick_ms != 55) reason = "rqz_boot/assume_no_tk1_runtime: tick_ms is not RQZ nominal (55)";
    else if (profile->entrance_map_index != 255) reason = "rqz_boot/assume_no_tk1_runtime: entrance_map_index != 255";
    else if (profile->start_map_index != 0) reason = "rqz_boot/assume_no_tk1_runtime: start_map_index != 0";
    s_assumption_reason = reason ? reason : "rqz_boot/assume_no_tk1_runtime: ok";
    return reason ? -1 : 0;
}

const char *rqz_v1_boot_last_assumption_reason(void) { return s_assumption_reason; }

namespace {

// From the bytes the scan held when the dungeon lies in a container, else
// from its file.
int load_dungeon(const RqzV1BootProfile *profile, RqzV1Dungeon *d) {
    // A null buffer means the dungeon is a plain file. The scan fills dungeon_bytes only for a
    // path that contains "::".
    if (!profile->dungeon_bytes) return rqz_v1_dungeon_load_from_file(d, profile->dungeon_path);
    if (profile->dungeon_size > (uint64_t)RQZ_DUNGEON_MAX_FILE) return -1;
    const int rc = rqz_v1_dungeon_load_source_bytes(d, profile->dungeon_bytes, (size_t)profile->dungeon_size);
    // rqz_v1_boot_enter_game passes a refused dungeon on to rqz_v1_dungeon_free, so the record is
    // zeroed here first.
    if (rc != 0) std::memset(d, 0, sizeof *d);
    return rc;
}

}  // namespace

namespace {

// The FM Towns editions' inventory and chest slots, from the layout item
// of their graphics file (item 696, little-endian): valid only when every
// one of the 38 rectangles is there. A graphics file without them still
// runs the game; its inventory then offers no slot to a click.
void load_fmtowns_slot_layout(RqzV1BootProfile *profile) {
    RqzV1BootInventorySlotLayout &slots = profile->inventory_slots;
    // Cleared before the edition is tested, so slots from an earlier entry do not survive, and
    // valid stays 0 on each early return.
    slots = RqzV1BootInventorySlotLayout{};
    if (profile->variant != 9 && profile->variant != 10) return;
    const RqzV1BootMedia &held = profile->fmtowns_media[RQZ_BOOT_FMTOWNS_GRAPHICS];
    uint8_t *read = nullptr;
    size_t read_size = 0;
    const uint8_t *bytes = held.bytes;
    size_t size = (size_t)held.size;
    // Bytes already held for the edition are preferred; the file is read only when there are none.
    // That copy belongs to this function, unlike the held one.
    if ((!bytes || !size) && given(profile->graphics_path) &&
        asset_read_path_alloc(profile->graphics_path, &read, &read_size) == 1) {
        bytes = read;
        size = read_size;
    }
    constexpr int kLayoutItem = 696;
    constexpr size_t kLayoutMax = 10000;
    std::unique_ptr<uint8_t[]> item(new (std::nothrow) uint8_t[kLayoutMax]);
    RqzV1Img2Receipt receipt{};
    RqzV1SlotRect inventory[30], chest[8];
    // The tests run in order and stop at the first failure, so the rectangle readers never see an
    // item that was not copied. They are given the receipt's output size, not the 10000-byte
    // capacity.
    const bool ok = item && bytes &&
                    rqz_v1_fmtowns_graphics_copy_raw_item(bytes, size, kLayoutItem, item.get(), kLayoutMax,
                                                          &receipt) == 1 &&
                    rqz_v1_media720_f0635_f31_inventory_rectangles(item.get(), (size_t)receipt.output_bytes, 0,
                                                                   inventory) == 1 &&
                    rqz_v1_media720_f0635_f31_chest_rectangles(item.get(), (size_t)receipt.output_bytes, 0,
                                                               chest) == 1;
    // Freed only now because bytes may point into it. The rectangles are separate copies, and
    // freeing null is harmless when the held bytes were used.
    std::free(read);
    if (!ok) return;
    // The first 30 slots are the inventory and the last 8 the chest, so slot 30 is chest[0] and
    // slot 37 is chest[7]. Code that uses a slot index depends on this order.
    for (int32_t i = 0; i < RQZ_BOOT_INVENTORY_SLOTS; ++i) {
        const RqzV1SlotRect &r = i < 30 ? inventory[i] : chest[i - 30];
        slots.x[i] = r.x;
        slots.y[i] = r.y;
        slots.width[i] = r.w;
        slots.height[i] = r.h;
    }
    // Set last, so valid is never 1 beside a partly filled table.
    slots.valid = 1;
}

}  // namespace

// Loads the dungeon into the profile's runtime, places the party and marks the game as entered.
// Returns 0 on success. After a failed load the state goes back to ASSETS_READY, so a further
// attempt is possible without a new scan.
int rqz_v1_boot_enter_game(RqzV1BootProfile *profile) {
    // The state alone does not prove that assets are there: a failed rescan clears assets_ready
    // and leaves the state as it was.
    if (!profile || profile->state < RQZ_BOOT_STATE_ASSETS_READY || !profile->assets_ready) return -1;
    // Title A's defaults (its hall's (11, 29) start among them) are never a
    // title B start.
    if (rqz_v1_boot_assume_no_tk1_runtime(profile) != 0) return -1;
    RqzV1Runtime &rt = profile->runtime;
    // The state test also lets through a profile already in the game, so what the runtime holds is
    // released before a new dungeon is put in.
    rqz_v1_runtime_release(&rt);
    auto *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
    int map = 0, x = 0, y = 0, facing = 0;
    // Evaluated left to right: the layout and the starting pose are read only from a dungeon that
    // loaded. Up to this point d belongs to this function, so it is freed here by hand.
    if (!d || load_dungeon(profile, d) != 0 || d->layout != RQZ_DUNGEON_LAYOUT_BYTES ||
        !rqz_v1_dungeon_initial_party_pose_pc34(d, &map, &x, &y, &facing)) {
        if (d) rqz_v1_dungeon_free(d);
        std::free(d);
        profile->state = RQZ_BOOT_STATE_ASSETS_READY;
        return -1;
    }
    // From here the runtime holds the dungeon. The later failure path therefore goes through
    // rqz_v1_runtime_release and must not free d itself.
    rt.own_dungeon = d;
    rqz_v1_dungeon_set_current(d);
    rqz_v1_dungeon_set_current_level(map);
    std::snprintf(rt.dungeon_path, sizeof rt.dungeon_path, "%s", profile->dungeon_path);
    std::snprintf(rt.graphics_path, sizeof rt.graphics_path, "%s", profile->graphics_path);
    // The file references are built from the runtime's own path buffers, so both paths have to be
    // copied first.
    rt.dungeon_file = RqzV1FileRef{rt.dungeon_path, 0};
    rt.graphics_file = RqzV1FileRef{rt.graphics_path, (uint32_t)profile->graphics_kind};
    std::memcpy(rt.dungeon_md5, profile->dungeon_md5, sizeof rt.dungeon_md5);
    std::snprintf(rt.dungeon_tag, sizeof rt.dungeon_tag, "rqz-%s", profile->dungeon_md5);
    rt.variant = (uint32_t)profile->variant;
    rt.party_map = rt.party_level = (uint32_t)map;
    rt.party_x = (uint32_t)x;
    rt.party_y = (uint32_t)y;
    // The mask keeps the runtime's direction within 0 to 3; the profile's party_dir below takes
    // the facing as the dungeon gave it.
    rt.party_direction = (uint32_t)facing & 3u;
    rt.map_count = (uint32_t)d->map_count;
    // A value outside 0 to 15 leaves the runtime's present level graphics as they are.
    if (d->level_graphics[map] >= 0 && d->level_graphics[map] <= 15) rt.level_graphics = d->level_graphics[map];
    // The profile mirrors the starting pose. When a save is resumed, the launch copies the
    // runtime's position here again.
    profile->party_x = x;
    profile->party_y = y;
    profile->party_dir = facing;
    // The level's groups come with their timers: a group added without its
    // first re-think would stand still for the whole game.
    if (rqz_v1_runtime_f0195_group_add_all_active_groups(&rt) < 0) {
        rqz_v1_runtime_release(&rt);
        profile->state = RQZ_BOOT_STATE_ASSETS_READY;
        return -1;
    }
    rt.blink_enabled = 1;
    rt.runtime_state = 1;
    load_fmtowns_slot_layout(profile);
    // The second digest continues from the hash of the first, so their order matters. A result of
    // 0 is turned into 1, which keeps the stored hash from ever being zero.
    uint32_t h = fnv1a(fnv1a(0x811C9DC5u, profile->graphics_md5), profile->dungeon_md5);
    profile->startup_handoff_hash = h <= 1 ? 1 : h;
    // Names the edition does not carry where we look leave the game
    // without them; it still runs.
    rqz_v1_boot_load_object_names_m564(profile);
    rqz_v1_boot_load_action_names_c699(profile);
    // The last step, since rqz_v1_boot_startup_launch_detach_runtime_pc34 hands over only a
    // profile in this state.
    profile->state = RQZ_BOOT_STATE_IN_GAME;
    return 0;
}

// Works out where the dungeon should lie for a given graphics path, by text alone; whether the
// file exists is not tested. Returns 0 with an empty out when the path is empty or the result
// would not fit in 512 bytes.
int rqz_v1_boot_selected_atari_dungeon_path_pc34(const char *graphics_path, char out[512]) {
    if (!out) return 0;
    out[0] = 0;
    if (!given(graphics_path)) return 0;
    const std::string path(graphics_path);
    const size_t last = path.rfind("::");
    std::string result;
    // Looks for a second "::" before the last one, the name between them being the inner
    // container. In "a.zip::b.st::X.DAT" the separators are at 5 and 11, which gives "b.st".
    // Starting at last - 2 keeps the two separators from overlapping.
    if (last != std::string::npos && last >= 2) {
        const size_t before = path.rfind("::", last - 2);
        if (before != std::string::npos) {
            const std::string container = path.substr(before + 2, last - before - 2);
            if (container.empty() || container.size() > 511) return 0;
            if (rqz_v1_boot_has_suffix_pc34(container.c_str(), ".st") ||
                rqz_v1_boot_has_suffix_pc34(container.c_str(), ".stx") ||
                rqz_v1_boot_has_suffix_pc34(container.c_str(), ".msa")) {
                // The dungeon lies at the root of the disk image.
                if (last > 498) return 0;
                // The 13 characters of "::DUNGEON.DAT" and the terminator follow the first last
                // characters, so 498 + 14 fills the 512 bytes exactly. A folder in the graphics
                // member is dropped: "a.zip::b.st::D/X.DAT" gives "a.zip::b.st::DUNGEON.DAT".
                result = path.substr(0, last) + "::DUNGEON.DAT";
                std::snprintf(out, 512, "%s", result.c_str());
                return 1;
            }
        }
    }
    // A plain file: the dungeon is named in the same folder, or bare when the path has no slash.
    if (last == std::string::npos) {
        const size_t slash = path.rfind('/');
        result = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "DUNGEON.DAT";
    } else {
        // A slash counts only inside the member. "dir/a.zip::X.DAT" has none after the separator
        // and gives "dir/a.zip::DUNGEON.DAT", while "a.zip::D/X.DAT" keeps its folder and gives
        // "a.zip::D/DUNGEON.DAT".
        const size_t slash = path.find('/', last + 2) == std::string::npos ? std::string::npos : path.rfind('/');
        result = (slash == std::string::npos ? path.substr(0, last + 2) : path.substr(0, slash + 1)) + "DUNGEON.DAT";
    }
    if (result.empty() || result.size() > 511) return 0;
    std::snprintf(out, 512, "%s", result.c_str());
    return 1;
}

// Looks for the optional start-up sound and copies it into the profile. The fields are cleared
// first, so a failed search leaves no sound from an earlier one. It needs assets_ready, so it runs
// after the scan.
int rqz_v1_boot_load_swoosh_source_pc34(RqzV1BootProfile *profile) {
    if (!profile) return 0;
    profile->swoosh_source_path[0] = 0;
    std::memset(profile->swoosh_sound, 0, sizeof profile->swoosh_sound);
    profile->swoosh_hash = 0;
    profile->swoosh_loaded = 0;
    if (!profile->assets_ready || !given(profile->data_dir)) return 0;
    static const char *const names[] = {"SWSHSND.C", "SWSHSND.DAT", "SWSH.SND", "SWSHSDAT.BIN", "SWSHSDAT.DAT"};
    static const char *const folders[] = {nullptr, "DATA", "data"};
    // Folders are the outer loop: the data folder itself is tried with all five names before
    // "DATA" and then "data". The first file of the right length wins.
    for (const char *folder : folders) {
        for (const char *name : names) {
            char path[512];
            const int n = folder ? std::snprintf(path, sizeof path, "%s/%s/%s", profile->data_dir, folder, name)
                                 : std::snprintf(path, sizeof path, "%s/%s", profile->data_dir, name);
            if (n < 0 || n >= (int)sizeof path || !FSP_FileExists(path)) continue;
            uint8_t *bytes = nullptr;
            size_t size = 0;
            // Exactly the sound's length: one byte short or over is some
            // other file.
            if (asset_read_path_alloc(path, &bytes, &size) == 1 && size == sizeof profile->swoosh_sound) {
                std::memcpy(profile->swoosh_sound, bytes, size);
                uint32_t h = gk_fnv1a32(bytes, size);
                std::free(bytes);
                // Zero is the value for no sound loaded, so a hash of 0 is stored as 1.
                profile->swoosh_hash = h <= 1 ? 1 : h;
                profile->swoosh_loaded = 1;
                std::snprintf(profile->swoosh_source_path, sizeof profile->swoosh_source_path, "%s", path);
                return 1;
            }
            // Reached when the read failed or the length was wrong. The buffer is released either
            // way and the search goes on.
            std::free(bytes);
        }
    }
    return 0;
}

// Runs a full scan on a temporary profile and throws it away, so the answer is the same one a
// launch from that folder would get from its scan. It costs as much as that scan, digests
// included.
int rqz_v1_boot_probe_available(const char *folder) {
    if (!given(folder)) return 0;
    auto *profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    if (!profile) return 0;
    rqz_v1_boot_profile_init(profile, folder);
    const int ok = rqz_v1_boot_scan_assets(profile) == 0 ? 1 : 0;
    rqz_v1_boot_profile_free(profile);
    return ok;
}

// Fills a launch record the caller provides and returns 1 when the game is entered. On each
// failure the profile is released and launch->host carries the reason. The record is zeroed first,
// so a profile still held in it has to be cleaned up before the call.
int rqz_v1_boot_startup_launch_alloc_internal_pc34(const RqzV1BootStartupRequest *request,
                                                   RqzV1BootStartupLaunch *launch) {
    if (!launch) return 0;
    std::memset(launch, 0, sizeof *launch);
    // A failure is recorded before any work, so the early return below already leaves a usable
    // outcome.
    host_fail(launch, "RQZ STARTUP FAILED");
    if (!request) return 0;
    auto *profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    if (!profile) {
        host_fail(launch, "RQZ OOM");
        return 0;
    }
    // Stored in the launch at once, so each later failure can release it through
    // release_launch_profile.
    launch->profile = profile;
    // The start may name the edition's disk image or archive rather than
    // its folder: the folder holding it is then the one scanned.
    char root[sizeof profile->data_dir] = "";
    // Applies only to a data_dir that is a file. The second root is used when it is a folder,
    // otherwise the file's parent. If neither can be had, root stays empty and the scan looks in
    // the current directory.
    if (given(request->data_dir) && !FSP_DirExists(request->data_dir) && FSP_FileExists(request->data_dir)) {
        if (given(request->second_root) && FSP_DirExists(request->second_root))
            std::snprintf(root, sizeof root, "%s", request->second_root);
        else if (!FSP_ParentDir(root, sizeof root, request->data_dir))
            root[0] = '\0';
    } else if (given(request->data_dir)) {
        std::snprintf(root, sizeof root, "%s", request->data_dir);
    }
    rqz_v1_boot_profile_init(profile, root);

    // The digest check is made only when path, digest and folder are all given and the variant is
    // one of these five. The variant-only entry point clears path and digest, which turns it off.
    const bool verified = given(request->source_path) && given(request->md5) && given(request->data_dir) &&
                          (request->variant == 3 || request->variant == 4 || request->variant == 5 ||
                           request->variant == 11 || request->variant == 12);
    // The digest is compared with the graphics the scan chose, so a known edition that is not the
    // requested one counts as not found.
    const bool scanned = rqz_v1_boot_scan_assets(profile) == 0 &&
                         !(verified && !asset_file_matches_md5(profile->graphics_path, request->md5));
    // An FM Towns edition asked for may still start where the scan found
    // nothing whole (other media beside it); without the hint the scan's
    // own FM Towns edition is the one read.
    const int32_t towns = is_fmtowns(request->variant)               ? request->variant
                          : scanned && is_fmtowns(profile->variant) ? profile->variant
                                                                    : 0;
    // towns holds the FM Towns variant to read, or 0. A request for 9 gives 9 whatever the scan
    // found; a request for 3 where the scan found 10 gives 10; a request for 3 where it found 3
    // gives 0. Only a failed scan with 0 here ends the launch.
    if (!scanned && !towns) {
        release_launch_profile(launch);
        host_fail(launch, "RQZ ASSETS MISSING");
        return 0;
    }
    if (towns && !rqz_v1_boot_reselect_fmtowns_variant_pc34(profile, profile->data_dir, towns)) {
        release_launch_profile(launch);
        host_fail(launch, "RQZ SELECTED FM TOWNS VARIANT MISSING");
        return 0;
    }
    // rqz_v1_boot_enter_game would refuse these variants too, through its assumption check.
    // Testing first gives the player the missing-assets message instead of the general entry
    // failure.
    if (needs_missing_media(profile->variant)) {
        release_launch_profile(launch);
        host_fail(launch, "RQZ ASSETS MISSING");
        return 0;
    }
    rqz_v1_boot_load_swoosh_source_pc34(profile);  // the start-up plays without it
    if (rqz_v1_boot_enter_game(profile) != 0) {
        release_launch_profile(launch);
        host_fail(launch, "RQZ ENTER GAME FAILED");
        return 0;
    }
    const char *resume = request->resume_save_path;
    // The loader refuses another edition's save; the player is told so
    // rather than only that the resume failed.
    if (given(resume) && rqz_v1_runtime_can_load_resume_path(resume) &&
        rqz_v1_runtime_own_save_is_of_another_edition(&profile->runtime, resume)) {
        // This question is put to the runtime, so it comes after the game was entered. It also has
        // to come before the handoff, which would give a less exact message.
        release_launch_profile(launch);
        host_fail(launch, "RQZ SAVE OF ANOTHER EDITION");
        return 0;
    }
    if (!rqz_v1_boot_apply_startup_handoff_pc34(profile, resume, request->extra_path, &launch->handoff)) {
        // The text is turned into a literal before it goes into the host fields, which keep only
        // the pointer.
        const char *message = static_handoff_text(launch->handoff.reason);
        release_launch_profile(launch);
        host_fail(launch, message);
        return 0;
    }
    if (given(resume)) {
        // The save moved the party; the profile follows the runtime.
        profile->party_x = (int32_t)profile->runtime.party_x;
        profile->party_y = (int32_t)profile->runtime.party_y;
        profile->party_dir = (int32_t)profile->runtime.party_direction;
    }
    launch->host.result = 1;
    launch->host.status = "BOOT";
    launch->host.message = given(resume) ? "RQZ RESUMED" : "RQZ ENTRANCE";
    launch->host.log_code = 11;
    return 1;
}

namespace {

// Wraps the launch in a heap record. On failure the message is copied into the caller's buffer
// before the record is deleted, and null is returned; on success the buffer is left untouched. The
// caller releases the result with rqz_v1_boot_startup_launch_free.
RqzV1BootStartupLaunch *alloc_launch(const RqzV1BootStartupRequest *request, char *reason, size_t reason_size) {
    auto *launch = new (std::nothrow) RqzV1BootStartupLaunch();
    if (!launch) {
        if (reason && reason_size) std::snprintf(reason, reason_size, "RQZ OOM");
        return nullptr;
    }
    if (rqz_v1_boot_startup_launch_alloc_internal_pc34(request, launch) == 1) return launch;
    if (reason && reason_size) std::snprintf(reason, reason_size, "%s", launch->host.message);
    delete launch;
    return nullptr;
}

}  // namespace

// Works on a copy of the request with the graphics path and digest removed, so the scan's own
// choice is accepted without the digest comparison. The caller's request is not changed. A null
// request is passed on and ends in the general failure message.
RqzV1BootStartupLaunch *rqz_v1_boot_startup_launch_alloc_with_variant_pc34(
    const RqzV1BootStartupRequest *request, char *reason, size_t reason_size) {
    if (!request) return alloc_launch(nullptr, reason, reason_size);
    RqzV1BootStartupRequest plain = *request;
    plain.source_path = nullptr;
    plain.md5 = nullptr;
    return alloc_launch(&plain, reason, reason_size);
}

RqzV1BootStartupLaunch *rqz_v1_boot_startup_launch_alloc_with_verified_graphics_pc34(
    const RqzV1BootStartupRequest *request, char *reason, size_t reason_size) {
    return alloc_launch(request, reason, reason_size);
}

// Moves the profile out of a launch that has entered the game. Afterwards the receipt owns it, and
// it is to be released with rqz_v1_boot_profile_free. On failure out is zeroed and the launch
// keeps what it had.
int rqz_v1_boot_startup_launch_detach_runtime_pc34(RqzV1BootStartupLaunch *launch, RqzV1BootRuntimeReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!launch || !launch->profile || launch->profile->state != RQZ_BOOT_STATE_IN_GAME) return 0;
    RqzV1BootProfile *profile = launch->profile;
    // Without this the launch's own cleanup would free the profile that the receipt now holds.
    launch->profile = nullptr;
    out->profile = profile;
    std::snprintf(out->media_md5, sizeof out->media_md5, "%s", profile->graphics_md5);
    std::snprintf(out->edition, sizeof out->edition, "%s", rqz_v1_runtime_variant_name((uint32_t)profile->variant));
    std::snprintf(out->title, sizeof out->title, "REKZAAL");
    std::snprintf(out->game_id, sizeof out->game_id, "rqz");
    std::snprintf(out->data_path, sizeof out->data_path, "%s", profile->data_dir);
    return 1;
}

// Empties the record but does not delete it, for a launch the caller stores itself. After a detach
// there is no profile left in it, so only the fields are cleared.
void rqz_v1_boot_startup_launch_cleanup_pc34(RqzV1BootStartupLaunch *launch) {
    if (!launch) return;
    release_launch_profile(launch);
    std::memset(launch, 0, sizeof *launch);
}

// Only for records made by the two launch allocators, since it ends in delete.
void rqz_v1_boot_startup_launch_free(RqzV1BootStartupLaunch *launch) {
    if (!launch) return;
    rqz_v1_boot_startup_launch_cleanup_pc34(launch);
    delete launch;
}

// Screens the resume path and then leaves the work to the runtime. Without a resume path both
// checks are skipped and the import path goes straight through. The receipt may be null; the
// return value alone then tells success (non-zero) from refusal (0).
int rqz_v1_boot_apply_startup_handoff_pc34(RqzV1BootProfile *profile, const char *resume_path,
                                           const char *import_path, RqzV1StartupHandoffReceipt *receipt) {
    if (!profile) return 0;
    // A save that is not there is told as such, with its path, before any
    // reader says what kind of save it is not.
    if (given(resume_path) && !save_file_exists(resume_path)) {
        std::fprintf(stderr, "glimmerak: --save %s: not found\n", resume_path);
        if (receipt) {
            rqz_v1_runtime_startup_handoff_receipt_init_pc34(receipt);
            receipt->kind = 1;
            std::snprintf(receipt->status, sizeof receipt->status, "BOOT");
            std::snprintf(receipt->reason, sizeof receipt->reason, "RQZ SAVE NOT FOUND");
        }
        return 0;
    }
    if (given(resume_path) && !rqz_v1_runtime_can_load_resume_path(resume_path)) {
        // An rqzwin save the runtime does not take is told as what it is,
        // not as a missing original save.
        const char *refusal = rqz_v1_runtime_rqzwin_resume_refusal(resume_path);
        // A non-null refusal means the file was recognised as an rqzwin save, and its text says
        // why it is not taken. Null means another kind of file, which gets the original-save
        // message.
        if (refusal) std::fprintf(stderr, "glimmerak: RQZ rqzwin save not resumable: %s: %s\n", resume_path, refusal);
        if (receipt) {
            rqz_v1_runtime_startup_handoff_receipt_init_pc34(receipt);
            receipt->kind = 1;
            std::snprintf(receipt->status, sizeof receipt->status, "BOOT");
            std::snprintf(receipt->reason, sizeof receipt->reason, "%s",
                          refusal ? "RQZ RQZWIN SAVE NOT RESUMABLE" : "RQZ ORIGINAL SAVE REQUIRED");
        }
        return 0;
    }
    return rqz_v1_runtime_apply_startup_handoff_pc34(&profile->runtime, resume_path, import_path, receipt);
}

// Accepts a party of 1 to 4 champions and copies the whole state, so the caller's record may go
// away afterwards. A refused party leaves the earlier import untouched.
int rqz_v1_boot_set_imported_party(RqzV1BootProfile *profile, const RqzV1PartyState *party) {
    if (!profile || !party || party->champion_count < 1 || party->champion_count > 4) return -1;
    profile->imported_party = *party;
    profile->imported_champion_count = party->champion_count;
    profile->imported_party_ready = 1;
    return 0;
}

// Formats a reason into an optional buffer: with a null buffer or size 0 it does nothing, so the
// gates need not test for one. The buffer is emptied before formatting, so it must not be one of
// its own arguments.
void rqz_v1_boot_gate_set_reason(char *buffer, size_t size, const char *format, ...) {
    if (!buffer || size == 0) return;
    buffer[0] = '\0';
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
    buffer[size - 1] = '\0';
}

namespace {

// The released editions' rows (the reference fixtures' rows 1 and 2 are
// no release).
bool known_md5(const char *md5, bool graphics) {
    // Searches the variant table from row 3. Graphics may match either of two digests in a row, a
    // dungeon only one, and unset digests are passed over. Letter case does not matter.
    for (uint32_t v = 3; v < RQZ_VARIANT_COUNT; ++v) {
        const RqzV1VariantInfo info = rqz_v1_runtime_get_variant_info(v);
        const char *const candidates[2] = {graphics ? info.graphics_md5 : info.dungeon_md5,
                                           graphics ? info.graphics_md5_2 : nullptr};
        for (const char *c : candidates)
            if (given(c) && gk_ascii_casecmp(c, md5) == 0) return true;
    }
    return false;
}

const char *or_empty(const char *text) { return given(text) ? text : "(empty)"; }

// The file's bytes are still the scanned ones; bytes held in memory were
// read once and cannot have moved.
bool unchanged(const char *path, const uint8_t *held, const char *md5) {
    // Held bytes answer at once; a plain file is hashed again in full. A file that can no longer
    // be read counts as changed.
    if (held) return true;
    char now[33] = "";
    return asset_file_md5_hex(path, now) && gk_ascii_casecmp(now, md5) == 0;
}

}  // namespace

// Looks up each digest on its own, graphics first, and writes the reason for the first refusal or
// for the acceptance. Matching the two as one edition is the work of the scan, not of this gate.
int rqz_v1_boot_graphics_dungeon_m11_entry_gate(const char *graphics_md5, const char *dungeon_md5, char *reason,
                                                size_t reason_size) {
    if (!given(graphics_md5)) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: GRAPHICS md5 is empty (scanner did not record a matched "
                                    "graphics hash)");
        return 0;
    }
    if (!given(dungeon_md5)) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: DUNGEON md5 is empty (scanner did not record a matched "
                                    "dungeon hash)");
        return 0;
    }
    if (!known_md5(graphics_md5, true)) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: GRAPHICS md5 %s is not in the canonical RQZ V1 media "
                                    "registry (Atari ST 2.x / Amiga 3.x / FM Towns)",
                                    graphics_md5);
        return 0;
    }
    if (!known_md5(dungeon_md5, false)) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: DUNGEON md5 %s is not in the canonical RQZ V1 media registry",
                                    dungeon_md5);
        return 0;
    }
    rqz_v1_boot_gate_set_reason(reason, reason_size, "RQZ M11 entry guard: GRAPHICS=%s DUNGEON=%s accepted",
                                graphics_md5, dungeon_md5);
    return 1;
}

// Checks the profile step by step and stops at the first thing missing, so the reason names the
// earliest cause. The costly hashing comes last, after the state, flags and paths have passed.
int rqz_v1_boot_profile_m11_entry_gate(const RqzV1BootProfile *profile, char *reason, size_t reason_size) {
    if (!profile) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: NULL boot profile (launcher did not initialize a RQZ "
                                    "profile before dispatch)");
        return 0;
    }
    const RqzV1BootProfile &p = *profile;
    if (std::strcmp(p.game_id, "rqz") != 0) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: profile game_id=%s != %s (foreign game reached the RQZ "
                                    "entry path)",
                                    or_empty(p.game_id), "rqz");
        return 0;
    }
    if (p.state < RQZ_BOOT_STATE_ASSETS_READY) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: boot state=%d below ASSETS_READY (scanner did not record "
                                    "both required assets)",
                                    p.state);
        return 0;
    }
    if (!p.assets_ready || !p.graphics_found || !p.dungeon_found) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: assets_verified=%d graphics_verified=%d dungeon_verified=%d "
                                    "(one or more required files missing)",
                                    p.assets_ready, p.graphics_found, p.dungeon_found);
        return 0;
    }
    if (!given(p.graphics_path) || !given(p.dungeon_path)) {
        rqz_v1_boot_gate_set_reason(reason, reason_size,
                                    "RQZ M11 entry guard: empty asset path (graphics_path=%s dungeon_path=%s)",
                                    or_empty(p.graphics_path), or_empty(p.dungeon_path));
        return 0;
    }
    // An empty digest skips the comparison here. It is still refused, because the digest gate at
    // the end reports it as empty.
    if (given(p.graphics_md5) && !unchanged(p.graphics_path, p.graphics_bytes, p.graphics_md5)) {
        rqz_v1_boot_gate_set_reason(reason, reason_size, "RQZ M11 entry guard: GRAPHICS bytes changed after scan");
        return 0;
    }
    if (given(p.dungeon_md5) && !unchanged(p.dungeon_path, p.dungeon_bytes, p.dungeon_md5)) {
        rqz_v1_boot_gate_set_reason(reason, reason_size, "RQZ M11 entry guard: DUNGEON bytes changed after scan");
        return 0;
    }
    return rqz_v1_boot_graphics_dungeon_m11_entry_gate(p.graphics_md5, p.dungeon_md5, reason, reason_size);
}

// Writes a readable summary and returns its length without the terminator, or 0 when there is
// nothing to write to or formatting fails.
int rqz_v1_boot_diagnostic_report(const RqzV1BootProfile *profile, char *buffer, size_t size) {
    if (!profile || !buffer || size == 0) return 0;
    const RqzV1BootProfile &p = *profile;
    // A negative variant is looked up as row 0, since the cast to unsigned would otherwise make it
    // a huge index.
    const RqzV1VariantInfo info = rqz_v1_runtime_get_variant_info((uint32_t)(p.variant < 0 ? 0 : p.variant));
    // These helpers replace null or empty text, so "%s" never receives a null pointer from them.
    const auto unset = [](const char *t) { return given(t) ? t : "(unset)"; };
    const auto missing = [](const char *t) { return given(t) ? t : "(missing)"; };
    const auto yes = [](int32_t v) { return v ? "YES" : "NO"; };
    // The profile holds no rqzwin graphics file, no engine-version switch
    // and no party file import: those lines say so.
    const int n = std::snprintf(
        buffer, size,
        "=== RQZ V1 Boot Profile ===\nstate=%d verified=%s variant=%s media=%s\nasset_root=%s\ngraphics=%s "
        "md5=%s\ndungeon=%s md5=%s\nsave_root=%s tick_ms=%u entrance_map=%u start_map=%u\nengine_version=%s "
        "flipped=%s\nrqzgraphics_scan attempted=%s result=%s plan=%s ready=%s planned=%u\ncmp_import attempted=%s "
        "succeeded=%s slot=%d champions=%d\nimported_party_ready=%s\n",
        p.state, yes(p.assets_ready), info.name ? info.name : "", info.media_tag ? info.media_tag : "",
        unset(p.data_dir), missing(p.graphics_path), missing(p.graphics_md5), missing(p.dungeon_path),
        missing(p.dungeon_md5), unset(p.save_root), p.tick_ms, (unsigned)p.entrance_map_index,
        (unsigned)p.start_map_index, "(unset)", "NO", "NO", "NONE", "NONE", yes(p.startup_rqz_entries), 0u, "NO",
        "NO", -1, p.imported_champion_count, yes(p.imported_party_ready));
    if (n < 0) return 0;
    // snprintf returns the length it wanted to write. If that was 700 and the buffer holds 512,
    // the text was cut and 511 is returned, the number of characters really there.
    return (size_t)n >= size ? (int)(size - 1) : n;
}
