/*
 * Writes a text capture through an output file that is committed on success and aborted on a
 * failed write, after checking that the path leaves room for a temporary name.
 */
#include "zorva/tools/zorva_capture_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "shared/core/asset_file_io.h"

int zorva_v1_capture_path_fits(const char *path, int temp_form) {
    if (!path || !path[0]) return 0;
    size_t suffix = 4;  // ".tmp"
    if (temp_form == ZORVA_CAPTURE_TEMP_WITH_PID) {
        char pid[32];
        const int digits = std::snprintf(pid, sizeof pid, "%ld", (long)::getpid());
        // With pid 12345 the suffix is 4 + 1 + 5 = 10, so a path of 1013 characters is the longest
        // that fits.
        suffix += 1 + (size_t)digits;
    }
    return std::strlen(path) + suffix < 1024 ? 1 : 0;
}

int zorva_v1_capture_write_text(const char *path, int temp_form, const char *text,
                                size_t length) {
    if (!text || length == 0 || !zorva_v1_capture_path_fits(path, temp_form)) return 0;
    AssetOutFile file;
    if (!asset_out_file_open_ex(&file, path, 0644, 1)) return 0;
    if (!asset_out_file_write(&file, text, length)) {
        asset_out_file_abort(&file);
        return 0;
    }
    return asset_out_file_commit(&file);
}
