/*
 * Unpacks an art pack into a cache folder in the user's data directory and registers its manifest
 * with the two modules that read it. The public function hands the work to `unpack`, which
 * extracts the manifest first, registers it, and then fetches the picture each slot names. A
 * failure there withdraws the registration, so that a half-unpacked pack is not left in use. The
 * installed and available flags go up only when the art reports itself finished.
 */
#include "gameview/rqz/rqz_artpack_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "shared/video/presentation_modes_m11.h"
#include "tk1v2/rqz_v22_famg.h"
#include "tk1v2/rqz_v22_manifest.h"

namespace {

constexpr size_t kPathSize = 2048;
const char kManifestName[] = "modern_asset_manifest.json";
const char *const kDoorShapes[] = {
    "door_set_1_d1", "door_set_1_d2", "door_set_1_d3", "door_set_2_d1", "door_set_2_d2",
    "door_set_2_d3", "door_set_3_d1", "door_set_3_d2", "door_set_3_d3",
};

// A name from the pack may only name something inside its own folder.
bool safe_name(const char *name) {
    // "walls" passes; an empty name, "a/b", "..", and even "a..b" are refused.
    return name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') &&
           !std::strstr(name, "..");
}

// Reads "<pack>::<member>" and writes it to `dest` through a temporary file.
bool extract(const char *pack, const char *member, const char *dest) {
    char source[kPathSize];
    const int n = std::snprintf(source, sizeof source, "%s::%s", pack, member);
    // A cut-off path could name another member, so a truncated one is refused.
    if (n < 0 || (size_t)n >= sizeof source) return false;
    uint8_t *bytes = nullptr;
    size_t length = 0;
    if (!asset_read_path_alloc(source, &bytes, &length) || !bytes) return false;
    AssetOutFile out;
    bool ok = asset_out_file_open(&out, dest) != 0;
    if (ok) {
        ok = asset_out_file_write(&out, bytes, length) != 0;
        // The commit happens only after a complete write; a failed write is aborted and reported
        // as false.
        ok = ok ? asset_out_file_commit(&out) != 0 : (asset_out_file_abort(&out), false);
    }
    std::free(bytes);
    return ok;
}

// "<cache>/<folder>/<file>" with the folder made; the member is the same
// relative name inside the pack.
bool extract_into(const char *pack, const char *cache, const char *folder, const char *file) {
    char dir[kPathSize];
    char dest[kPathSize];
    char member[kPathSize];
    const int n = std::snprintf(member, sizeof member, "%s/%s", folder, file);
    if (n < 0 || (size_t)n >= sizeof member) return false;
    if (!FSP_JoinPath(dir, sizeof dir, cache, folder) || !FSP_CreateDirectoryRecursive(dir) ||
        !FSP_JoinPath(dest, sizeof dest, dir, file))
        return false;
    return extract(pack, member, dest);
}

// `unpack` registers the manifest before it knows whether every slot's picture can be extracted,
// so a late failure has to be taken back here.
void forget_pack() {
    rqz_v22_set_manifest_file_path("");
    rqz_v22_famg_set_manifest_file_path("");
    rqz_v22_set_installed(0);
    rqz_v2_presentation_mode_set_modern_pack_available(0);
}

bool unpack(const char *pack, char *manifest, size_t manifest_size) {
    char md5[33];
    char data[kPathSize];
    char cache[kPathSize];
    // The MD5 takes 32 hex digits and a terminator. As it names the folder, a changed pack gets a
    // folder of its own.
    if (!asset_file_md5_hex(pack, md5) || !FSP_GetUserDataDir(data, sizeof data)) return false;
    const int n = std::snprintf(cache, sizeof cache, "%s/artpack-cache/rqz/%s", data, md5);
    if (n < 0 || (size_t)n >= sizeof cache || !FSP_CreateDirectoryRecursive(cache)) return false;
    if (!FSP_JoinPath(manifest, manifest_size, cache, kManifestName) ||
        !extract(pack, kManifestName, manifest))
        return false;
    // The slot queries below take only a slot number, so the manifest must be registered before
    // them.
    if (!rqz_v22_set_manifest_file_path(manifest)) return false;
    rqz_v22_famg_set_manifest_file_path(manifest);
    for (int32_t slot = 0; slot < RQZ_V22_FAMG_SLOT_COUNT; ++slot) {
        RqzV22SlotInfo info;
        if (!rqz_v22_famg_get_slot_info(slot, &info)) return false;
        // A slot with no category or no source file is skipped; one that names a picture which
        // can't be extracted fails the whole pack.
        if (!info.category[0] || !info.source_file[0]) continue;
        if (!safe_name(info.category) || !safe_name(info.source_file)) {
            std::fprintf(stderr, "glimmerak: rqz art pack refused: slot %d names \"%s/%s\"\n",
                         (int)slot, info.category, info.source_file);
            return false;
        }
        if (!extract_into(pack, cache, info.category, info.source_file)) return false;
    }
    for (const char *shape : kDoorShapes) {
        char file[64];
        std::snprintf(file, sizeof file, "%s.png", shape);
        extract_into(pack, cache, "door_shapes", file);  // optional
    }
    return true;
}

}  // namespace

int m11_rqz_v22_materialize_artpack(const char *pack_path, char *out_manifest, size_t size) {
    if (out_manifest && size) out_manifest[0] = '\0';
    // A null or empty path returns before `forget_pack`, so the state of an earlier pack stays.
    if (!pack_path || !pack_path[0]) return 0;
    char manifest[kPathSize];
    if (!unpack(pack_path, manifest, sizeof manifest)) {
        forget_pack();
        return 0;
    }
    // An unpacked but unfinished pack still returns 1 with its manifest path; only the two flags
    // stay 0.
    const int finished = rqz_v22_famg_is_finished_real() == 1 ? 1 : 0;
    rqz_v22_set_installed(finished);
    rqz_v2_presentation_mode_set_modern_pack_available(finished);
    if (out_manifest && size) std::snprintf(out_manifest, size, "%s", manifest);
    return 1;
}
