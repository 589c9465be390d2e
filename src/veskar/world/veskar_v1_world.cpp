#include "veskar/world/veskar_v1_world.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "deps/deps_md5.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_md5_m12.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

// The usual names, in the order they are tried: the Japanese and US raw
// tracks first, then the split sets' End files.
const char *const kNames[] = {"Veskariad (Japan) (Track 02).bin", "Veskariad (US) (Track 02).bin", "VKJP02End.iso",
                              "VKUS02End.iso"};
// The accepted editions: the two raw tracks, the Japanese End image and the
// US ISO. The CloneCD track and the joined Japanese ISO are not among them,
// as the check has always answered.
const char *const kAccepted[] = {"pce-jp", "pce-en", "pce-jp-rev1-iso", "pce-en-iso"};

void copy_cut(char *out, size_t capacity, const char *text) {
    const size_t n = std::strlen(text) < capacity - 1 ? std::strlen(text) : capacity - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

int veskar_v1_runtime_readiness(const char *data_folder, char *path, size_t path_capacity, char *md5,
                                size_t md5_capacity) {
    if (!path || path_capacity == 0 || !md5 || md5_capacity <= 32) return VESKAR_READINESS_BAD_INPUT;
    path[0] = '\0';
    md5[0] = '\0';
    if (!data_folder || !data_folder[0]) return VESKAR_READINESS_NO_DATA_ROOT;
    const size_t n = std::strlen(data_folder);
    const bool separated = data_folder[n - 1] == '/' || data_folder[n - 1] == '\\';
    char joined[1024];
    FILE *f = nullptr;
    for (const char *name : kNames) {
        const int w = std::snprintf(joined, sizeof joined, "%s%s%s", data_folder, separated ? "" : "/", name);
        if (w < 0 || (size_t)w >= sizeof joined) continue;
        if ((f = asset_open_regular_file(joined)) != nullptr) break;
    }
    if (!f) return VESKAR_READINESS_NO_TRACK02;
    std::fclose(f);
    // A file that cannot be read through gives no digest, so no edition.
    char digits[33] = "";
    if (m12_file_md5_hex(joined, digits) != 1) digits[0] = '\0';
    copy_cut(path, path_capacity, joined);
    copy_cut(md5, md5_capacity, digits);
    for (const char *row_id : kAccepted) {
        const M12AssetVersion *row =
            M12_Catalogue_GetVersion("veskar", M12_Catalogue_FindVersionIndex("veskar", row_id));
        if (row && row->md5 && row->md5[0] && std::strcmp(row->md5, digits) == 0) return VESKAR_READINESS_OK;
    }
    return VESKAR_READINESS_NOT_VERIFIED;
}

const char *veskar_v1_runtime_readiness_status_name(int status) {
    switch (status) {
    case 0: return "ok";
    case -1: return "no-data-root";
    case -2: return "no-track02";
    case -3: return "not-verified";
    case -4: return "bad-input";
    default: return "unknown";
    }
}

const char *veskar_v1_world_source_evidence(void) {
    return "Track 02 identity by MD5 of the whole data track, as the disc intake names the editions";
}

void md5_transform(uint32_t state[4], const uint8_t block[64]) {
    if (state && block) deps_md5_block(state, block);
}
