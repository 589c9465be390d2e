// Feeds arbitrary discs to the FM Towns package admission of titles B and
// C: the input's first byte picks raw 2,352-byte or cooked sectors, the rest
// is the disc from sector 16 on (the volume descriptor first). It is put in
// a zip beside a CUE sheet naming it, and each title's step reads the sheet,
// the image, probes the volume, looks its files up and hashes them. No scan
// cache is open, so every run reads the disc.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "shared/media/asset_status_m12.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_zip.h"
#include "shared/media/admission/tk1_package_admission_m12.h"
#include "shared/media/admission/tk2_admission_m12.h"
#include "shared/media/admission/zip_candidates_m12.h"

namespace {

// The disc image: 16 empty sectors, then the input cut into 2,048-byte
// pieces, each wrapped in a raw sector (sync, header, data, zeros) or not.
std::string image_of(const uint8_t *data, size_t size, bool cooked) {
    if (cooked) return std::string(16 * 2048, '\0') + std::string(reinterpret_cast<const char *>(data), size);
    std::string image(16 * 2352, '\0');
    for (size_t at = 0; at < size; at += 2048) {
        std::string sector(2352, '\0');
        std::memset(&sector[1], 0xFF, 10);
        sector[15] = 1;
        const size_t n = size - at < 2048 ? size - at : 2048;
        std::memcpy(&sector[16], data + at, n);
        image += sector;
    }
    return image;
}

M12AssetStatus *fresh_status() {
    static std::unique_ptr<M12AssetStatus> status(new M12AssetStatus());
    std::memset(status.get(), 0, sizeof *status);
    m12_init_version_metadata(status.get());
    m12_init_required_file_skeleton(status.get());
    return status.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzzfile::scratch_path("fmtowns-package", ".zip");
    if (size < 1 || size > (4u << 20)) return 0;
    const std::string zip = fuzzzip::stored_zip(
        {{"TK.CUE", "FILE \"TK.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"},
         {"TK.BIN", image_of(data + 1, size - 1, (data[0] & 1) != 0)}});
    if (!fuzzfile::put(path, zip.data(), zip.size())) return 0;

    char roots[1][M12_ASSET_PATH_SIZE] = {};
    std::snprintf(roots[0], sizeof roots[0], "%s", path.c_str());
    m12_admit_rqz_fmtowns_archive(fresh_status(), M12_GAME_RQZ, roots, 1, nullptr);

    M12AssetStatus *status = fresh_status();
    if (m12_admit_tk2_zip_profile(status, M12_GAME_TK2, path.c_str(), 1, nullptr) == 1 &&
        !std::strstr(status->runtime_data_dir[M12_GAME_TK2], path.c_str())) {
        std::abort();  // an admitted named zip is the launch folder
    }
    const char *const files[3] = {"DATA/GRAPHICS.DAT", "CDATA/DUNGEON.DAT", "JDATA"};
    char md5s[3][33];
    if (m12_fmtowns_package_file_md5s(path.c_str(), files, 3, md5s) == 1) {
        for (const char *md5 : md5s) {
            if (std::strlen(md5) != 0 && std::strlen(md5) != 32) std::abort();
        }
    }
    return 0;
}
