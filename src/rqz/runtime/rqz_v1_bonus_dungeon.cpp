/*
 * Replaces the running dungeon with a bonus dungeon file, admitted by MD5 against the catalogue's
 * digest or against one registered path and digest. The search tries the registered file, the
 * running dungeon's folder, the data folder and its rqz subfolder; a candidate is loaded in full
 * before the old dungeon is given up, and path, digest and save tag then change with it. The same
 * runtime also serves the skin grid of the party's map, through a cache tied to the appended
 * record pool, and the main random numbers, which advance one shared state.
 */
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "tk1/rules/tk1_early_plans.h"
#include "tk1/rules/tk1_melee.h"

namespace {

// Tried in this order in a folder. The spellings are different files where the file system tells
// upper from lower case.
const char *const kCandidates[] = {"DUNGEONB.DAT", "DungeonB.dat", "dungeonb.dat", "DUNGEON.BONUS"};

// The known title B dungeon: the catalogue's digest, by which the runtime
// also finds its dungeon.
const char *known_md5() {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    return d && d->rqz_amiga_dungeon_md5 ? d->rqz_amiga_dungeon_md5 : "";
}

bool has(const char *s) { return s && s[0]; }

// A member of an image ("image::member") counts when its image is a file;
// reading it for its MD5 settles the rest.
bool regular_file(const char *path) {
    if (!has(path)) return false;
    char host[RQZ_RUNTIME_PATH_SIZE];
    const char *sep = std::strstr(path, "::");
    const int n = sep ? (int)(sep - path) : (int)std::strlen(path);
    if (n < 1 || n >= (int)sizeof host) return false;
    std::snprintf(host, sizeof host, "%.*s", n, path);
    struct stat st;
    return stat(host, &st) == 0 && S_ISREG(st.st_mode);
}

bool matches(const char *path, const char *md5) {
    // The tests on the digest's length and on the file come first, so that no file is read for its
    // MD5 without need.
    return has(md5) && std::strlen(md5) == 32 && regular_file(path) &&
           asset_file_matches_md5(path, md5) == 1;
}

bool is_known(const char *path) { return matches(path, known_md5()); }

// The folder part up to the later of the last "/" and "\"; its length, or
// -1 without a separator.
int folder_length(const char *path) {
    const char *a = std::strrchr(path, '/'), *b = std::strrchr(path, '\\');
    // The later separator wins when a path mixes both kinds: for "a\b/c.dat" the length is 3. A
    // file directly under "/" gives 0, which the callers refuse along with -1.
    const char *sep = a > b ? a : b;
    return sep ? (int)(sep - path) : -1;
}

int try_folder(RqzV1Runtime *rt, const char *folder) {
    for (const char *name : kCandidates)
        if (rqz_v1_runtime_try_bonus_candidate(rt, folder, name)) return 1;
    return 0;
}

}  // namespace

int rqz_v1_runtime_set_load_bonus_dungeon(RqzV1Runtime *runtime, int value) {
    if (!runtime) return 0;
    runtime->load_bonus_dungeon = value ? 1 : 0;
    return 1;
}

int rqz_v1_runtime_get_load_bonus_dungeon(const RqzV1Runtime *runtime) {
    return runtime && runtime->load_bonus_dungeon ? 1 : 0;
}

int rqz_v1_runtime_bonus_dungeon_candidate_admitted(const char *path) {
    return has(path) && is_known(path) ? 1 : 0;
}

int rqz_v1_runtime_bonus_dungeon_active_owner_admitted(const RqzV1Runtime *runtime) {
    // The file reference and the path must name the same file, or the running dungeon is not
    // accepted as the owner.
    if (!runtime || !has(runtime->dungeon_path) || !runtime->dungeon_file.path ||
        std::strcmp(runtime->dungeon_file.path, runtime->dungeon_path) != 0)
        return 0;
    const char *path = runtime->dungeon_path;
    if (is_known(path)) {
        // With no digest recorded, the catalogue match is enough; a recorded one must also fit the
        // file as it is now.
        if (!runtime->dungeon_md5[0]) return 1;
        return std::strlen(runtime->dungeon_md5) == 32 && matches(path, runtime->dungeon_md5) ? 1
                                                                                               : 0;
    }
    // A registered dungeon has to agree on three points: the same path text, a file that still has
    // the registered digest, and the same digest recorded for the running dungeon.
    return runtime->custom_bonus_registered &&
                   std::strcmp(path, runtime->custom_bonus_path) == 0 &&
                   matches(path, runtime->custom_bonus_md5) &&
                   std::strcmp(runtime->dungeon_md5, runtime->custom_bonus_md5) == 0
               ? 1
               : 0;
}

// Registers one path, replacing an earlier registration. The running dungeon must itself be
// admitted first.
int rqz_v1_runtime_register_custom_bonus_dungeon(RqzV1Runtime *runtime, const char *path,
                                                 const char *md5_text) {
    if (!runtime || !has(path) || !md5_text || std::strlen(md5_text) != 32 ||
        std::strlen(path) >= sizeof runtime->custom_bonus_path ||
        !rqz_v1_runtime_bonus_dungeon_active_owner_admitted(runtime) || !regular_file(path))
        return 0;
    char md5[33] = {};
    // The digest is taken from the file and compared as exact text, so md5_text has to use the
    // same letter case as the computed one.
    if (!asset_file_md5_hex(path, md5) || std::strcmp(md5, md5_text) != 0) return 0;
    // The known dungeon needs no registration.
    if (std::strcmp(md5, known_md5()) == 0) return 0;
    std::snprintf(runtime->custom_bonus_path, sizeof runtime->custom_bonus_path, "%s", path);
    std::snprintf(runtime->custom_bonus_md5, sizeof runtime->custom_bonus_md5, "%s", md5);
    runtime->custom_bonus_registered = 1;
    return 1;
}

int rqz_v1_runtime_try_bonus_candidate(RqzV1Runtime *runtime, const char *folder,
                                       const char *file_name) {
    if (!runtime || !has(folder) || !has(file_name)) return 0;
    const size_t n = std::strlen(folder);
    // A separator is added only if the folder lacks one; reading the last character relies on the
    // folder not being empty, as checked above.
    const bool ends = folder[n - 1] == '/' || folder[n - 1] == '\\';
    char path[RQZ_RUNTIME_PATH_SIZE];
    const int len = std::snprintf(path, sizeof path, "%s%s%s", folder, ends ? "" : "/", file_name);
    // A path that did not fit is refused, since the shortened text could name another file.
    if (len <= 0 || len >= (int)sizeof path) return 0;
    return rqz_v1_runtime_try_bonus_candidate_path(runtime, path);
}

int rqz_v1_runtime_try_bonus_candidate_path(RqzV1Runtime *runtime, const char *path) {
    if (!runtime || !has(path) || std::strlen(path) >= RQZ_RUNTIME_PATH_SIZE ||
        !regular_file(path))
        return 0;
    // The registered file counts only under the path text it was registered with; another spelling
    // of the same path is not admitted by this branch.
    const bool admitted =
        is_known(path) || (runtime->custom_bonus_registered &&
                           std::strcmp(path, runtime->custom_bonus_path) == 0 &&
                           matches(path, runtime->custom_bonus_md5));
    char md5[33] = {};
    if (!admitted || !asset_file_md5_hex(path, md5)) return 0;
    RqzV1Dungeon *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
    if (!d) return 0;
    // Loaded into a block of its own, so that a bad file or another layout leaves the running
    // dungeon untouched.
    if (rqz_v1_dungeon_load_from_file(d, path) != 0 || d->layout != RQZ_DUNGEON_LAYOUT_BYTES) {
        rqz_v1_dungeon_free(d);
        std::free(d);
        return 0;
    }
    // From here on nothing fails. The old dungeon is unloaded and freed before the new one becomes
    // current, and the runtime owns the new block from then on.
    rqz_v1_dungeon_unload();
    if (runtime->own_dungeon) {
        rqz_v1_dungeon_free(runtime->own_dungeon);
        std::free(runtime->own_dungeon);
    }
    runtime->own_dungeon = d;
    rqz_v1_dungeon_set_current(d);
    rqz_v1_dungeon_set_current_level(0);
    const uint32_t map = runtime->party_map;
    // The party's map may not exist in the new dungeon, and only values 0 to 15 are taken over;
    // otherwise the earlier level graphics stay.
    if (map < (uint32_t)d->map_count && d->level_graphics[map] >= 0 &&
        d->level_graphics[map] <= 15)
        runtime->level_graphics = d->level_graphics[map];
    std::snprintf(runtime->bonus_path, sizeof runtime->bonus_path, "%s", path);
    std::snprintf(runtime->dungeon_path, sizeof runtime->dungeon_path, "%s", path);
    // Points into the runtime itself, so it follows later changes to dungeon_path, but a copied
    // runtime would still refer to the first one's text.
    runtime->dungeon_file = RqzV1FileRef{runtime->dungeon_path, 0};
    std::snprintf(runtime->dungeon_md5, sizeof runtime->dungeon_md5, "%s", md5);
    // Built from the digest and not the path, so the same file content has the same save namespace
    // wherever it lies.
    std::snprintf(runtime->dungeon_tag, sizeof runtime->dungeon_tag, "rqz-%s", md5);
    return 1;
}

int rqz_v1_runtime_try_load_bonus_dungeon(RqzV1Runtime *runtime) {
    if (!runtime || !runtime->load_bonus_dungeon ||
        !rqz_v1_runtime_bonus_dungeon_active_owner_admitted(runtime))
        return 0;
    // Cleared only once the call is allowed to search, so after a search without success no bonus
    // path is reported.
    runtime->bonus_path[0] = 0;
    char folder[RQZ_RUNTIME_PATH_SIZE];
    // The registered file is tried by its own path: a path whose last
    // separator is "\" would not be found again once recomposed with "/".
    if (runtime->custom_bonus_registered && matches(runtime->custom_bonus_path,
                                                    runtime->custom_bonus_md5)) {
        const int f = folder_length(runtime->custom_bonus_path);
        if (f >= 1 && f <= 511 &&
            rqz_v1_runtime_try_bonus_candidate_path(runtime, runtime->custom_bonus_path))
            return 1;
    }
    if (has(runtime->dungeon_path)) {
        const int f = folder_length(runtime->dungeon_path);
        if (f >= 1 && f <= 511) {
            // The folder is cut into a local buffer because dungeon_path has no terminator there
            // and is overwritten when a candidate is taken.
            std::snprintf(folder, sizeof folder, "%.*s", f, runtime->dungeon_path);
            if (try_folder(runtime, folder)) return 1;
        }
    }
    if (!has(runtime->data_dir)) return 0;
    if (try_folder(runtime, runtime->data_dir)) return 1;
    const size_t n = std::strlen(runtime->data_dir);
    const bool ends = runtime->data_dir[n - 1] == '/' || runtime->data_dir[n - 1] == '\\';
    // The last place tried: a data folder "data" gives "data/rqz".
    const int len = std::snprintf(folder, sizeof folder, "%s%srqz", runtime->data_dir,
                                  ends ? "" : "/");
    if (len <= 0 || len >= (int)sizeof folder) return 0;
    return try_folder(runtime, folder);
}

const char *rqz_v1_runtime_get_bonus_dungeon_path(const RqzV1Runtime *runtime) {
    return runtime && runtime->bonus_path[0] ? runtime->bonus_path : nullptr;
}

const char *rqz_v1_runtime_get_dungeon_save_namespace(const RqzV1Runtime *runtime) {
    return runtime && runtime->dungeon_tag[0] ? runtime->dungeon_tag : nullptr;
}

int rqz_v1_runtime_skin_cache_record_lookup(uint32_t key, const uint8_t **data, int32_t *size,
                                            void *context) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    const RqzV1Runtime *rt = static_cast<const RqzV1Runtime *>(context);
    if (!rt) return 0;
    // The records an rqzwin save appended come before the dungeon's own.
    const uint8_t *found = nullptr;
    size_t n = 0;
    // A hit in the appended records ends the lookup, so such a record hides one with the same key
    // in the dungeon. Either output pointer may be null.
    if (rqz_v1_runtime_locate_appended_expool_record_internal(rt, key, &found, &n)) {
        if (data) *data = found;
        if (size) *size = (int32_t)n;
        return 1;
    }
    return rqz_v1_dungeon_skin_cache_record_lookup(key, data, size, rt->own_dungeon);
}

// Writes one byte per square, row by row, for the party's current map. The outputs are reset
// first, with -1 as the map, so a refused call leaves no old values in them. Returns 1 only if
// some skin is not zero.
int rqz_v1_runtime_custom_background_skin_grid(RqzV1Runtime *runtime, uint8_t *grid,
                                               int capacity, int *out_width, int *out_height,
                                               int *out_map, int *out_default_skin) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    if (out_map) *out_map = -1;
    if (out_default_skin) *out_default_skin = 0;
    if (!runtime || !grid || capacity < 1 || !runtime->own_dungeon) return 0;
    const RqzV1Dungeon *d = runtime->own_dungeon;
    const int map = (int)runtime->party_map;
    if (map < 0 || map >= d->map_count) return 0;
    const int width = d->width[map], height = d->height[map];
    // Multiplied in 64 bits, so large sides cannot wrap to a product that seems to fit the
    // capacity.
    if (width < 1 || height < 1 || (int64_t)width * height > capacity) return 0;
    // The cache is keyed by the appended pool's identity: another pool (or
    // a changed one) empties it before the grid is read.
    const RqzV1RqzwinExpoolBlock &pool = runtime->rqzwin.expool;
    // The pool's bytes are hashed again on each call, and a pool that no longer fits its recorded
    // hash is treated as absent.
    const uint32_t usable = pool.present && !pool.too_long && pool.copied >= 1 &&
                                    pool.copied <= RQZWIN_REMAINDER_MAX &&
                                    rqz_v1_rqzwin_fnv1a32(pool.bytes, (size_t)pool.copied) == pool.hash
                                ? 1
                                : 0;
    // Length and hash are set to zero for an unusable pool, so going from one unusable pool to
    // another does not empty the cache.
    const uint64_t length = usable ? pool.copied : 0;
    const uint32_t hash = usable ? pool.hash : 0;
    if (!runtime->skins_key_valid || runtime->skins_key_pool != usable || runtime->skins_key_length != length ||
        runtime->skins_key_hash != hash) {
        rqz_v1_skin_cache_init(&runtime->skins);
        runtime->skins_key_valid = 1;
        runtime->skins_key_pool = usable;
        runtime->skins_key_length = length;
        runtime->skins_key_hash = hash;
    }
    std::memset(grid, 0, (size_t)width * (size_t)height);
    const int fallback = rqz_v1_skin_cache_get_default_skin(
        &runtime->skins, rqz_v1_runtime_skin_cache_record_lookup, runtime, map);
    // A default skin that is not zero is enough for a result of 1, even if the grid holds only
    // zeros.
    int any = fallback != 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int s = rqz_v1_skin_cache_get_skin(&runtime->skins,
                                                     rqz_v1_runtime_skin_cache_record_lookup,
                                                     runtime, map, width, height, x, y);
            // On a map 32 squares wide, x 3 and y 2 go to index 67. Only the low 8 bits of the
            // skin are kept, and the test below looks at that stored value.
            grid[y * width + x] = (uint8_t)s;
            any |= (uint8_t)s != 0;
        }
    }
    if (out_width) *out_width = width;
    if (out_height) *out_height = height;
    if (out_map) *out_map = map;
    if (out_default_skin) *out_default_skin = fallback;
    return any ? 1 : 0;
}

namespace {

bool step(RqzV1Runtime *rt, uint32_t *v) {
    if (!rt || !rt->random_enabled) return false;
    // The state moves on before the value is taken, and its low 8 bits are left out of the result.
    // From state 1 the new state is 3141592632 and the value 12271846.
    rt->random_state = rt->random_state * 3141592621u + 11u;
    *v = rt->random_state >> 8;
    return true;
}

}  // namespace

int rqz_v1_runtime_main_random_bit(RqzV1Runtime *runtime) {
    uint32_t v;
    // Returns -1 when the generator is disabled, and the state then stays where it was.
    return step(runtime, &v) ? (int)(v & 1) : -1;
}

int rqz_v1_runtime_main_random_mod(RqzV1Runtime *runtime, int n) {
    uint32_t v;
    // The range is tested before the step, so a refused n does not use up a random number.
    if (n < 1 || !step(runtime, &v)) return -1;
    // Only the low 16 bits of n are used. For n = 65536 they are zero, and the full 16-bit value
    // is returned instead of dividing by zero.
    const uint32_t m = (uint32_t)n & 0xFFFF;
    return m ? (int)((v & 0xFFFF) % m) : (int)(v & 0xFFFF);
}

int rqz_v1_runtime_main_random_mask(RqzV1Runtime *runtime, int mask) {
    uint32_t v;
    if (mask < 0 || !step(runtime, &v)) return -1;
    // At most 16 bits survive: a mask of 7 gives 0 to 7, and mask bits above the sixteenth have no
    // effect.
    return (int)(v & (uint32_t)mask & 0xFFFF);
}

int32_t rqz_v1_f0024_main_get_minimum_value(int32_t a, int32_t b) {
    return tk1_v1_main_get_minimum_value_f0024_pc34(a, b);
}

int32_t rqz_v1_f0025_main_get_maximum_value(int32_t a, int32_t b) {
    return tk1_v1_f0025_get_maximum_value_pc34(a, b);
}

int32_t rqz_v1_f0026_main_get_bounded_value(int32_t lower, int32_t value, int32_t upper) {
    // The result is narrowed to a signed 16-bit value, so it comes through unchanged only between
    // -32768 and 32767.
    return (int16_t)tk1_v1_main_get_bounded_value_f0026_pc34(lower, value, upper);
}
