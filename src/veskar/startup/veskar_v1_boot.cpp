// Title D's boot profile: the verified Track 02 found in a data folder (or
// the one the caller verified), its edition, the save root and the region
// texts. The scan tries five routes in order; whatever route finds a file,
// its MD5 decides.
#include "veskar/startup/veskar_v1_boot_profile.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5_m12.h"
#include "shared/core/fsp_paths.h"
#include "shared/media/admission/glimmerak_veskar_media.h"
#include "shared/core/gk_bytes.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/view/veskar_vp.h"

// Finds a Track 02 image, decides by its MD5 whether it is a known edition, and fills the boot
// profile with paths, region texts and a save root. The main path resets the profile, takes a
// caller's path and MD5 or scans a folder, settles the save root, evaluates the save resume and
// then loads the asset. The scan asks the media classifier first, then searches by hash, and falls
// back to this null-ended name list, where earlier names win. The list of known MD5s and the
// rescan counter are shared static state that the functions here update as they run.
const char *const g_veskar_track02_candidates[] = {"track02.bin",
                                                   "track02.iso",
                                                   "Veskariad (Japan) (Track 02).bin",
                                                   "Veskariad (US) (Track 02).bin",
                                                   "Veskariad (Japan) (Track 02).iso",
                                                   "Veskariad (US) (Track 02).iso",
                                                   "VKJP02.bin",
                                                   "VKUS02.bin",
                                                   "VKJP02.iso",
                                                   "VKJP02End.iso",
                                                   "VKUS02.iso",
                                                   "VKUS02End.iso",
                                                   "VESKARI.BIN",
                                                   nullptr};

namespace {

// Counts file checks and size lookups. A resolve_asset hit on the third candidate with a size
// wanted adds 4: three existence checks and one size read. It is a plain variable with no locking.
uint64_t g_veskar_rescan_count = 0;
// The six known Track 02 MD5 texts and a null: variant 1, 2, 3, the
// revision-1 ISO and the CUE/ISO set of variant 4, then variant 5.
char g_veskar_known_md5_texts[6][33];
// Six pointers into the texts above and one slot for the closing null.
const char *g_veskar_known_md5s[7];

// Text that does not fit is cut to N-1 characters and null becomes an empty string, so callers
// that store paths test the length first. The source must not be the destination field, because
// snprintf does not allow overlapping buffers.
template <size_t N>
void put(char (&field)[N], const char *text) {
    std::snprintf(field, N, "%s", text ? text : "");
}

// Compares exactly, letter case included, against the current list. The call rebuilds that shared
// list as a side effect.
bool is_known(const char *md5) {
    if (!md5 || std::strlen(md5) != 32) return false;
    for (const char *const *k = veskar_v1_boot_known_md5s(); *k; ++k)
        if (std::strcmp(*k, md5) == 0) return true;
    return false;
}

// Returns 0 both for an empty file and for a size that could not be read; callers treat the two
// alike.
uint64_t size_of(const char *path) {
    uint64_t size = 0;
    return veskar_v1_track02_media_file_size(path, &size) ? size : 0;
}

// Records a file whose MD5 the caller has already found in the known list; nothing is hashed here.
// One image serves as both the graphics and the dungeon source, so both sets of fields get the
// same values. The path must not point into the profile's own path fields, since put would then
// copy a buffer onto itself.
void take_verified(VeskarV1BootProfile *p, const char *path, const char *md5) {
    put(p->graphics_path, path);
    put(p->dungeon_path, path);
    ++g_veskar_rescan_count;
    p->graphics_size = p->dungeon_size = size_of(path);
    put(p->graphics_md5, md5);
    put(p->dungeon_md5, md5);
    p->hash_verified = 1;
    veskar_v1_boot_apply_known_md5_identity(p, md5);
}

// Code 0 is the Japanese edition and any other value the US one. This writes the general tag, so a
// more exact tag has to be put in after this call.
void set_region(VeskarV1BootProfile *p, uint32_t code) {
    p->region_code = code;
    put(p->platform, code ? "TurboGrafx-16 HuCard (US)" : "PC Engine HuCard (JP)");
    put(p->region_tag, code ? "pce-en" : "pce-jp");
}

// The save root when no usable explicit folder is given.
void default_save_root(VeskarV1BootProfile *p) {
    // The user data folder is tried first. The fallback climbs out of asset_root, so that field
    // should be set beforehand: "data/veskar" gives "data/veskar/../saves/veskar", which is
    // "data/saves/veskar". With no asset_root it starts from ".".
    char data[512], joined[512];
    if (FSP_GetUserDataDir(data, sizeof data) && FSP_JoinPath(joined, sizeof joined, data, "saves/veskar")) {
        put(p->save_root, joined);
        return;
    }
    // A root too long for the field is left empty rather than cut, which
    // could name another folder.
    const int n = std::snprintf(p->save_root, sizeof p->save_root, "%s/../saves/veskar",
                                p->asset_root[0] ? p->asset_root : ".");
    if (n < 0 || (size_t)n >= sizeof p->save_root) p->save_root[0] = '\0';
}

// Accepts a sheet only with its complete pair, and the track must still pass the MD5 test. The cue
// fields are written after that test, so a refused pair leaves the profile as it was and the next
// route starts clean.
bool classify_cue_pair(VeskarV1BootProfile *p, const GlimmerakVeskarMedia &m) {
    if (!m.from_cue || !m.pair_complete || !m.cue_path[0] || !m.track02_path[0]) return false;
    if (!veskar_v1_boot_apply_verified_track02_path(p, m.track02_path)) return false;
    put(p->cue_path, m.cue_path);
    p->cue_pair_found = 1;
    return true;
}

// The intake may answer with a different path from the one it was given, such as a joined copy in
// the cache. That path is what gets hashed again and stored in the profile.
bool apply_intake_track02(VeskarV1BootProfile *p, const char *path) {
    VeskarV1Track02Intake intake;
    veskar_v1_track02_raw_media_intake_discover(path, &intake);
    return intake.status == VESKAR_TRACK02_INTAKE_VERIFIED && intake.track02_path[0] &&
           veskar_v1_boot_apply_verified_track02_path(p, intake.track02_path) == 1;
}

bool contains(const char *text, const char *part) { return std::strstr(text, part) != nullptr; }

}  // namespace

// Returns static arrays that each call refills, so a list kept from an earlier call shows the
// newer rows. The list ends with a null and may be empty.
const char *const *veskar_v1_boot_known_md5s(void) {
    // Rebuilt from the disc intake's identity table at each call, so that a
    // catalogue installed later is followed; empty rows are left out.
    static const int variants[6] = {1, 2, 3, 6, 4, 5};
    int n = 0;
    // Rows are packed as they are accepted. If variant 2 has no MD5, variant 3 moves into slot 1,
    // so a position in this list is not a variant number.
    for (int i = 0; i < 6; ++i) {
        const char *md5 = veskar_v1_track02_md5_for_variant(variants[i]);
        if (!md5 || std::strlen(md5) != 32) continue;
        put(g_veskar_known_md5_texts[n], md5);
        g_veskar_known_md5s[n] = g_veskar_known_md5_texts[n];
        ++n;
    }
    // At most six rows are stored, so the null always fits in the seventh slot.
    g_veskar_known_md5s[n] = nullptr;
    return g_veskar_known_md5s;
}

// Clears the whole profile, including paths and save root, before setting the defaults. The region
// starts as US and stays so until an MD5 or a file name says otherwise.
void veskar_v1_boot_profile_init(VeskarV1BootProfile *p) {
    if (!p) return;
    std::memset(p, 0, sizeof *p);
    put(p->title_id, "veskar");
    set_region(p, 1);
    // 18 and 2 tenths make 18.2 ticks a second, and 1000 / 18.2 is about 54.9, hence 55 ms. The
    // three fields describe one rate and must change together.
    p->tick_hz = 18;
    p->tick_tenths = 2;
    p->tick_ms = 55;
    // The report prints this as Q8, where 0x0080 is 128 / 256, half a unit.
    p->dungeon_move_step = 0x0080;
    p->second_q8_step = 128;
    p->max_champions = 4;
    p->max_party = 4;
    p->dungeon_count = 7;
    p->max_levels = 3;
}

void veskar_v1_boot_apply_known_md5_identity(VeskarV1BootProfile *p, const char *md5) {
    if (!p || !md5) return;
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    // Variants 1 and 4 are Japanese; the rest, an unknown MD5 included, become US. The tag tests
    // below come after this because set_region overwrites the tag: variant 5 first gets "pce-en"
    // and then "pce-en-iso".
    set_region(p, variant == 1 || variant == 4 ? 0 : 1);
    if (veskar_v1_track02_md5_is_variant_4b(md5))
        put(p->region_tag, "pce-jp-rev1-iso");
    else if (veskar_v1_track02_md5_is_variant_4a(md5))
        put(p->region_tag, "pce-jp-cue-iso");
    else if (variant == 5)
        put(p->region_tag, "pce-en-iso");
}

// Counts the call before looking at the path, so a null path is counted too. Folders and empty
// files are reported as absent.
int file_exists(const char *path) {
    ++g_veskar_rescan_count;
    if (!path || !path[0]) return 0;
    // A path with "::" is not a plain file name that stat could find, so the disc media's own size
    // lookup answers for it.
    if (std::strstr(path, "::")) return size_of(path) > 0 ? 1 : 0;
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 ? 1 : 0;
}

// Finds a file by name and presence and checks no content, so the caller must still hash it. The
// out buffer needs room for 512 bytes and is left untouched when nothing is found. With root
// "data" and sub "veskar/jp", the first path tried is "data/veskar/jp/track02.bin".
int resolve_asset(const char *root, const char *sub, char *out, uint64_t *size) {
    if (!root || !out) return 0;
    for (int i = 0; g_veskar_track02_candidates[i]; ++i) {
        char path[512];
        int n;
        if (sub && sub[0])
            n = std::snprintf(path, sizeof path, "%s%c%s%c%s", root, '/', sub, '/',
                              g_veskar_track02_candidates[i]);
        else
            n = std::snprintf(path, sizeof path, "%s%c%s", root, '/', g_veskar_track02_candidates[i]);
        // A path that was cut could name some other file, so it is skipped rather than tested.
        if (n < 0 || (size_t)n >= sizeof path) continue;
        if (!file_exists(path)) continue;
        std::snprintf(out, 512, "%s", path);
        if (size) {
            ++g_veskar_rescan_count;
            *size = size_of(path);
        }
        return 1;
    }
    return 0;
}

// The length is tested before hashing, so a stored path is never a cut one. Until the MD5 is found
// in the known list the profile is not touched, which lets the scan try one route after another on
// it.
int veskar_v1_boot_apply_verified_track02_path(VeskarV1BootProfile *p, const char *path) {
    if (!p || !path || !path[0] || std::strlen(path) >= sizeof p->graphics_path) return 0;
    char md5[33] = "";
    if (!m12_file_md5_hex(path, md5) || !is_known(md5)) return 0;
    take_verified(p, path, md5);
    return 1;
}

// Expects a freshly initialised profile. Returning 0 means that a file was found, not that it was
// verified: a file matched by name alone also gives 0, so callers must test hash_verified as well.
int veskar_v1_boot_scan_assets(VeskarV1BootProfile *p, const char *data_dir) {
    if (!p) return -1;
    const char *root = data_dir && data_dir[0] ? data_dir : ".";
    GlimmerakVeskarMedia media;
    bool found = false;
    GlimmerakVeskarMedia_Init(&media);
    if (GlimmerakVeskarMedia_ClassifyPath(root, &media) == 0) found = classify_cue_pair(p, media);
    if (!found) {
        GlimmerakVeskarMedia_Init(&media);
        if (GlimmerakVeskarMedia_ClassifyDirectory(root, &media) == 0) {
            found = classify_cue_pair(p, media);
            // A folder holding a split ISO set has no sheet: its data track
            // is one piece of the set, which the disc intake joins into the
            // cache and verifies as a whole.
            if (!found && !media.from_cue && media.has_data_track && media.data_path[0])
                found = apply_intake_track02(p, media.data_path);
        }
    }
    // The root may itself be a data track and not a folder. It is classified afresh because the
    // directory attempt above has overwritten media.
    if (!found) {
        GlimmerakVeskarMedia_Init(&media);
        if (GlimmerakVeskarMedia_ClassifyPath(root, &media) == 0 && !media.from_cue &&
            media.has_data_track && media.data_path[0])
            found = veskar_v1_boot_apply_verified_track02_path(p, media.data_path) == 1;
    }
    if (!found) {
        int index = -1;
        const char *const *known = veskar_v1_boot_known_md5s();
        // The returned index refers to the same list that was passed in, so known[index] is the
        // MD5 that matched. An empty list skips the search.
        if (known[0] && asset_find_by_md5_list(root, known, p->graphics_path, sizeof p->graphics_path,
                                               &index, 8) == 1 &&
            index >= 0) {
            // The search wrote its result into graphics_path, and take_verified writes to that
            // same field, so the path needs its own copy first.
            char found_path[sizeof p->graphics_path];
            put(found_path, p->graphics_path);
            take_verified(p, found_path, known[index]);
            found = true;
        } else {
            // Whatever a failed search left in the field is dropped; otherwise the checks below
            // would take it for a found file.
            p->graphics_path[0] = '\0';
        }
    }
    // Last resort, by name: the three veskar folders are tried before the root itself, and the
    // first hit ends the loop. The hash test below then decides whether the file counts.
    if (!found) {
        static const char *const subs[] = {"veskar", "veskar/jp", "veskar/us", ""};
        for (const char *sub : subs) {
            if (resolve_asset(root, sub, p->graphics_path, &p->graphics_size)) {
                put(p->dungeon_path, p->graphics_path);
                p->dungeon_size = p->graphics_size;
                break;
            }
        }
    }
    // Set the same way whichever route succeeded, even when the file lies elsewhere; the fallback
    // save root is built from it.
    std::snprintf(p->asset_root, sizeof p->asset_root, "%s%cveskar", root, '/');
    const bool both = p->graphics_path[0] && p->dungeon_path[0];
    char md5[33] = "";
    // Files from every route are hashed here, those verified above included, and this result sets
    // the final hash_verified. For a file found by name it is the first and only check.
    if (p->graphics_path[0] && m12_file_md5_hex(p->graphics_path, md5) && is_known(md5)) {
        p->hash_verified = 1;
        put(p->graphics_md5, md5);
        put(p->dungeon_md5, md5);
        veskar_v1_boot_apply_known_md5_identity(p, md5);
        return both ? 0 : -1;
    }
    p->hash_verified = 0;
    // A name alone never verifies anything: it only guesses the region
    // texts shown while the start is refused.
    const char *g = p->graphics_path;
    // The search covers the whole path, folder names included, and respects letter case. Japanese
    // marks are tested first, so a path with both kinds becomes Japanese; one with neither keeps
    // the region it had.
    if (contains(g, "Japan") || contains(g, "VKJP") || contains(g, "pce-jp"))
        set_region(p, 0);
    else if (contains(g, "US") || contains(g, "VKUS") || contains(g, "pce-en"))
        set_region(p, 1);
    return both ? 0 : -1;
}

// Takes the caller's MD5 as given: it must be in the known list and the file must exist, but the
// bytes are not hashed here. All checks come before the profile is reset, so a refusal leaves it
// unchanged. The md5 text must not lie inside the profile, because the reset would clear it before
// it is copied.
int veskar_v1_boot_load_verified_path(VeskarV1BootProfile *p, const char *path, const char *md5) {
    if (!p || !path || !path[0] || !md5 || !md5[0] || !is_known(md5)) return -1;
    char resolved[VESKAR_TRACK02_MEDIA_PATH];
    if (veskar_v1_track02_resolve_media_path(path, resolved) != 1) return -1;
    if (std::strlen(resolved) >= sizeof p->graphics_path || !file_exists(resolved)) return -1;
    veskar_v1_boot_profile_init(p);
    put(p->graphics_path, resolved);
    put(p->dungeon_path, resolved);
    put(p->graphics_md5, md5);
    put(p->dungeon_md5, md5);
    p->hash_verified = 1;
    // The asset root is the file's own folder: "disc/jp/track02.bin" gives "disc/jp". A backslash
    // is looked for when the path has no "/", and a bare file name gives ".".
    const char *slash = std::strrchr(resolved, '/');
    if (!slash) slash = std::strrchr(resolved, '\\');
    if (slash)
        std::snprintf(p->asset_root, sizeof p->asset_root, "%.*s", (int)(slash - resolved), resolved);
    else
        put(p->asset_root, ".");
    veskar_v1_boot_apply_known_md5_identity(p, md5);
    return 0;
}

// Answers 1 for every doubt: missing input, a path that does not resolve, an absent or unreadable
// file, or a different hash. Unlike the load above, this reads and hashes the file.
int veskar_v1_boot_verified_path_is_stale(const char *path, const char *md5) {
    if (!path || !path[0] || !md5 || !md5[0]) return 1;
    char resolved[VESKAR_TRACK02_MEDIA_PATH];
    if (veskar_v1_track02_resolve_media_path(path, resolved) != 1 || !file_exists(resolved)) return 1;
    char got[33] = "";
    return m12_file_md5_hex(resolved, got) && std::strcmp(got, md5) == 0 ? 0 : 1;
}

// Scans into a local profile, so the caller's own profile is not affected; the rescan count still
// rises. Both tests are needed because the scan also returns 0 for an unverified file.
int veskar_v1_boot_probe_available(const char *data_dir) {
    VeskarV1BootProfile local;
    veskar_v1_boot_profile_init(&local);
    return veskar_v1_boot_scan_assets(&local, data_dir) == 0 && local.hash_verified ? 1 : 0;
}

void veskar_v1_boot_set_save_root(VeskarV1BootProfile *p, const char *root) {
    if (!p) return;
    if (root && root[0])
        put(p->save_root, root);
    else
        default_save_root(p);
}

int veskar_v1_boot_startup_save_resume(const VeskarV1BootProfile *p, VeskarV1SaveResume *resume) {
    if (!p || !resume) return 0;
    return veskar_v1_startup_save_resume_evaluate(p->save_root, resume);
}

// Sets error to BAD_INPUT at once, so the early return already reports it, and to OK at the very
// end. The evaluated and error pointers may be null, but data_dir is required even with a verified
// path. None of the input texts may point into the profile, which is cleared before they are read.
int veskar_v1_boot_prepare_startup_profile(VeskarV1BootProfile *p, const char *data_dir,
                                           const char *verified_path, const char *verified_md5,
                                           const char *explicit_save_path, VskAsset *asset,
                                           VeskarV1SaveResume *resume, int32_t *evaluated,
                                           int32_t *error) {
    if (evaluated) *evaluated = 0;
    if (error) *error = VESKAR_BOOT_BAD_INPUT;
    if (!p || !data_dir || !data_dir[0] || !resume || !asset) return 0;
    veskar_v1_boot_profile_init(p);
    // Both the path and the MD5 are needed to skip the scan. If that pair is refused the start
    // fails; it does not fall back to scanning data_dir.
    if (verified_path && verified_path[0] && verified_md5 && verified_md5[0]) {
        if (veskar_v1_boot_load_verified_path(p, verified_path, verified_md5) != 0) {
            if (error) *error = VESKAR_BOOT_VERIFY_FAILED;
            return 0;
        }
    } else if (veskar_v1_boot_scan_assets(p, data_dir) != 0 || !p->hash_verified) {
        if (error) *error = VESKAR_BOOT_MISSING_TRACK02;
        return 0;
    }
    // An explicit save path names its folder only when it has a "/" past
    // its first character: "/x.bram" alone does not make "/" the save root.
    const char *last = explicit_save_path ? std::strrchr(explicit_save_path, '/') : nullptr;
    // "saves/jp/slot.bram" has its last slash at index 8, so the save root becomes "saves/jp". A
    // bare "slot.bram" leaves the field empty and the default is used.
    if (last && last > explicit_save_path)
        std::snprintf(p->save_root, sizeof p->save_root, "%.*s", (int)(last - explicit_save_path),
                      explicit_save_path);
    if (!p->save_root[0]) default_save_root(p);
    std::memset(resume, 0, sizeof *resume);
    // Without an evaluated pointer the save folder is not evaluated and just the explicit path is
    // applied.
    if (evaluated) {
        *evaluated = veskar_v1_startup_save_resume_evaluate(p->save_root, resume);
        // Runs after the folder evaluation so that the explicit path has the last word; when it is
        // accepted, evaluated becomes 1 even if the folder gave 0.
        if (veskar_v1_startup_save_resume_apply_explicit_path(resume, explicit_save_path))
            *evaluated = 1;
    } else {
        veskar_v1_startup_save_resume_apply_explicit_path(resume, explicit_save_path);
    }
    // On a load failure the profile and resume stay filled in, so the return value and error must
    // be checked before using them.
    if (vsk_asset_load(p->graphics_path, asset) != 0) {
        if (error) *error = VESKAR_BOOT_ASSET_LOAD_FAILED;
        return 0;
    }
    if (p->hash_verified) {
        // The scan hashed the file; these are the bytes read after it, and
        // the forcefield entry takes this proof instead of hashing them again.
        // A file changed in between leaves no proof, and the entry refuses.
        vsk_asset_prove_track02(asset, p->graphics_md5);
        vsk_asset_block_synthetic_rendering_for_verified_media(asset, p->graphics_md5);
    }
    if (error) *error = VESKAR_BOOT_OK;
    return 1;
}

uint64_t veskar_v1_boot_rescan_call_count(void) { return g_veskar_rescan_count; }
void veskar_v1_boot_rescan_call_count_reset(void) { g_veskar_rescan_count = 0; }

// Reads two bytes at offset 6 for the dungeon count and two at offset 8 for the seed, low byte
// first: 07 00 gives 7. The seed is taken in any case, while a count of 0 or above 64 leaves the
// earlier counts in place.
void veskar_v1_boot_build_deterministic_config(VeskarV1BootProfile *p, const uint8_t *block,
                                               size_t length) {
    if (!p || !block || length < 12) return;
    p->dungeon_seed = gk_le16(block + 8);
    const uint16_t count = gk_le16(block + 6);
    if (count >= 1 && count <= 64) {
        p->dungeon_count = count;
        p->max_levels = 3;
    }
}

int veskar_v1_boot_enter_game(VeskarV1BootProfile *p) {
    // The launch record starts the runtime; the profile never does.
    if (p) p->game_entry[0] = p->game_entry[1] = 0;
    return -1;
}

// Returns the number of characters stored, without the terminator. The two lines that follow
// hash_verified are "Hash verified" and "Asset verdict"; the Phase 0 line is fixed text.
size_t veskar_v1_diagnostic_report(const VeskarV1BootProfile *p, char *out, size_t size) {
    if (!p || !out || !size) return 0;
    const auto or_none = [](const char *s) { return s[0] ? s : "(none)"; };
    const auto md5_or = [](const char *s) { return s[0] ? s : "????????"; };
    const char *const unverified = " [no verified Track 02 source]";
    const int n = std::snprintf(
        out, size,
        "=== Veskar V1 Boot Profile ===\n"
        "Game:             %s\n"
        "Platform:         %s [%s]\n"
        "Asset root:       %s\n"
        "GRAPHICS:         %s\n"
        "  size:           %llu bytes\n"
        "  MD5:            %.32s%s\n"
        "DUNGEON:          %s\n"
        "  size:           %llu bytes\n"
        "  MD5:            %.32s%s\n"
        "Hash verified:    %s\n"
        "Save root:        %s\n"
        "In-dungeon save:  %s (VK design restriction)\n"
        "=== Deterministic Config ===\n"
        "Tick rate:        %u.%u Hz (~%u ms/tick)\n"
        "Dungeon move:     0x%04x Q8\n"
        "Max champions:    %u   Max party: %u\n"
        "Dungeon count:    %u   Max levels: %u\n"
        "Dungeon seed:     %u\n"
        "Quest items:      %u\n"
        "=== Phase Gate ===\n"
        "Phase 0 provenance gate: PASSED\n"
        "Reference:        verified Track 02 identity table of the disc intake\n"
        "JP MD5:           %s\n"
        "US MD5:           %s\n"
        "Next step:        bind an authenticated capture before any\n"
        "                  engine-side dungeon drawing\n"
        "Asset verdict:    %s\n",
        p->title_id, p->platform, p->region_tag, or_none(p->asset_root), or_none(p->graphics_path),
        (unsigned long long)p->graphics_size, md5_or(p->graphics_md5),
        p->graphics_md5[0] ? "" : unverified, or_none(p->dungeon_path),
        (unsigned long long)p->dungeon_size, md5_or(p->dungeon_md5),
        p->dungeon_md5[0] ? "" : unverified,
        p->hash_verified ? "YES" : "NO (verified Track 02 source required)", or_none(p->save_root),
        p->in_dungeon_save_allowed ? "ALLOWED" : "BLOCKED", p->tick_hz, p->tick_tenths, p->tick_ms,
        p->dungeon_move_step, p->max_champions, p->max_party, p->dungeon_count, p->max_levels,
        p->dungeon_seed, p->quest_items, veskar_v1_track02_md5_for_variant(1),
        veskar_v1_track02_md5_for_variant(2),
        p->hash_verified ? "PASSED" : "blocked (verified Track 02 source required)");
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf returns the full length it wanted. If that is 1500 and size is 100, the text was
    // cut and 99 is returned.
    return (size_t)n < size ? (size_t)n : size - 1;
}

// Returns the number of characters printed, or 0 for a null profile or failed output.
int veskar_v1_boot_print_summary(const VeskarV1BootProfile *p) {
    if (!p) return 0;
    const int n = std::printf("Veskar V1 boot: platform=%s version=%s graphics=%zu dungeon=%zu save=%s\n",
                              p->platform, p->region_tag, (size_t)p->graphics_size,
                              (size_t)p->dungeon_size, p->save_root[0] ? p->save_root : "(default)");
    return n > 0 ? n : 0;
}

const char *veskar_v1_boot_source_evidence(void) {
    return "Boot: the disc intake's Track 02 identity table (MD5 per edition) and the data-track "
           "layouts of the BIN/CUE, ISO and split-set media.";
}

// The codes are written as plain numbers, so a change to the values of the boot constants has to
// be repeated here. The names are string literals that the caller must not free.
const char *veskar_v1_boot_startup_prepare_result_name(int code) {
    switch (code) {
    case 0: return "OK";
    case -1: return "BAD_INPUT";
    case -2: return "VERIFY_FAILED";
    case -3: return "MISSING_TRACK02";
    case -4: return "ASSET_LOAD_FAILED";
    case -5: return "STATE_FAILED";
    default: return "UNKNOWN";
    }
}
