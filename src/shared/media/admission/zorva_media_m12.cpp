// Title E's media facts that the scan records beside its editions.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "asset_status_m12.h"
#include "asset_vpath.h"
#include "fsp_paths.h"
#include "gk_bytes.h"
#include "zorva_bpk.h"

void m12_refresh_zorva_bpk_trailer_metadata(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE],
                                            int root_count) {
    if (!status) return;
    M12ZorvaBpkTrailer &t = status->zorva_bpk_trailer;
    t = M12ZorvaBpkTrailer{};
    t.refreshed = 1;
    char path[M12_ASSET_PATH_SIZE] = "";
    for (int r = 0; roots && r < root_count && !path[0]; ++r) {
        if (!roots[r][0]) continue;
        char candidate[M12_ASSET_PATH_SIZE];
        char zorva[M12_ASSET_PATH_SIZE];
        if (FSP_JoinPath(candidate, sizeof candidate, roots[r], "MENU.BPK") && FSP_FileExists(candidate)) {
            std::memcpy(path, candidate, sizeof path);
        } else if (FSP_JoinPath(zorva, sizeof zorva, roots[r], "zorva") &&
                   FSP_JoinPath(candidate, sizeof candidate, zorva, "MENU.BPK") && FSP_FileExists(candidate)) {
            std::memcpy(path, candidate, sizeof path);
        }
    }
    if (!path[0]) return;
    t.found = 1;
    std::memcpy(t.path, path, sizeof t.path);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_path_alloc(path, &bytes, &size)) return;
    ZorvaBpkInfo info;
    ZorvaBpkModeDistribution modes;
    if (zorva_v1_bpk_archive_parse(bytes, size, &info) == 0 &&
        zorva_v1_bpk_archive_mode_distribution(bytes, size, &modes) == 0) {
        t.parsed = 1;
        t.entry_count = info.entry_count;
        t.prs3_count = info.compressed_entries;
        t.stored_count = info.stored_entries;
        t.trailer_index = modes.last_trailer_index;
        t.has_trailer = modes.has_trailer;
        t.mode6_count = modes.mode_counts[6];
        t.mode14_count = modes.mode_counts[14];
        t.mode22_count = modes.mode_counts[22];
        t.mode30_count = modes.mode_counts[30];
        t.mode10_count = modes.mode_counts[ZORVA_BPK_MODE_TRAILER];
        ZorvaBpkEntryPrefix prefix;
        if (t.has_trailer && zorva_v1_bpk_archive_get_entry_prefix(bytes, size, t.trailer_index, &prefix) == 0 &&
            prefix.complete) {
            t.trailer_word0 = gk_be32(prefix.bytes);
            t.trailer_word1 = gk_be32(prefix.bytes + 4);
        }
    }
    std::free(bytes);
}
