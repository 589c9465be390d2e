/*
 * Decides whether a path may be taken as an art pack, from its extension, its size and its first
 * bytes, and records the reason. The checks stop at the first that fails, and those that need no
 * file access come first. Verdicts go through answer, which keeps the status, the accepted flag
 * and the return value in agreement.
 */
#include "launcher/model/artpack_admission_m12.h"

#include <cstdio>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_ascii.h"

namespace {

// The record is optional; the return value carries the verdict without it.
int answer(M12ArtpackAdmission *result, int32_t status) {
    if (result) {
        result->status = status;
        result->accepted = status == M12_ARTPACK_ACCEPTED_GKAR || status == M12_ARTPACK_ACCEPTED_ZIP ? 1 : 0;
    }
    return status == M12_ARTPACK_ACCEPTED_GKAR || status == M12_ARTPACK_ACCEPTED_ZIP ? 1 : 0;
}

bool has_gkart_extension(const char *path) {
    // Only the last dot counts, so "a.zip.gkart" passes.
    const char *dot = std::strrchr(path, '.');
    return dot && gk_ascii_equal_nocase(dot, ".gkart");
}

}  // namespace

int M12_ArtpackAdmission_Check(const char *path, M12ArtpackAdmission *result) {
    // Cleared first, so a null path leaves no data from an earlier check.
    if (result) *result = M12ArtpackAdmission{};
    if (!path) return 0;
    if (result) std::snprintf(result->path, sizeof result->path, "%s", path);
    if (!*path) return answer(result, M12_ARTPACK_EMPTY);
    if (!has_gkart_extension(path)) return answer(result, M12_ARTPACK_PATH_NOT_GKART);
    // Only a regular file is opened: a device or a pipe named like a pack
    // must not block the launcher.
    FILE *fp = asset_open_regular_file(path);
    if (!fp || std::fseek(fp, 0, SEEK_END) != 0) {
        if (fp) std::fclose(fp);
        return answer(result, M12_ARTPACK_OPEN_FAILED);
    }
    const long end = std::ftell(fp);
    const int64_t size = end < 0 ? 0 : (int64_t)end;
    unsigned char head[8];
    // A failed seek or a short read is reported as too small as well.
    if (end < 8 || std::fseek(fp, 0, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, fp) != sizeof head) {
        std::fclose(fp);
        if (result) result->size = size;
        return answer(result, M12_ARTPACK_TOO_SMALL);
    }
    std::fclose(fp);
    if (result) {
        result->size = size;
        std::snprintf(result->signature, sizeof result->signature, "%02X%02X%02X%02X", head[0], head[1], head[2],
                      head[3]);
    }
    if (std::memcmp(head, "GKAR", 4) == 0) return answer(result, M12_ARTPACK_ACCEPTED_GKAR);
    // These four bytes open a ZIP local file header, so an archive without entries does not match.
    if (head[0] == 0x50 && head[1] == 0x4B && head[2] == 0x03 && head[3] == 0x04) {
        return answer(result, M12_ARTPACK_ACCEPTED_ZIP);
    }
    return answer(result, M12_ARTPACK_UNSUPPORTED_SIGNATURE);
}

const char *M12_ArtpackAdmission_StatusName(int32_t status) {
    // Indexed by status number, so the order is fixed.
    static const char *const k_names[] = {"empty",     "path-not-gkart",        "open-failed", "too-small",
                                          "unsupported-signature", "accepted-gkar", "accepted-zip"};
    return status >= 0 && status <= 6 ? k_names[status] : "unknown";
}
