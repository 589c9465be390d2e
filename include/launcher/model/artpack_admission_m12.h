// The cheap check an art-pack file passes before the launcher stores its
// path: the ".gkart" extension (any case), that it opens, at least 8 bytes,
// and one of the two accepted signatures ("GKAR", or a zip's local header).
// The pack's content is not read. Main thread only.
#pragma once
#include <cstdint>

enum : int32_t {
    M12_ARTPACK_EMPTY = 0,
    M12_ARTPACK_PATH_NOT_GKART = 1,
    M12_ARTPACK_OPEN_FAILED = 2,
    M12_ARTPACK_TOO_SMALL = 3,
    M12_ARTPACK_UNSUPPORTED_SIGNATURE = 4,
    M12_ARTPACK_ACCEPTED_GKAR = 5,
    M12_ARTPACK_ACCEPTED_ZIP = 6,
};

struct M12ArtpackAdmission {
    int32_t status;  // M12_ARTPACK_*
    int32_t accepted;
    uint64_t reserved;
    int64_t size;         // when measured, else 0
    char path[512];       // the checked path, cut to 511 bytes
    char signature[9];    // the first four bytes as "%02X%02X%02X%02X" once read
};

// 1 when the file is admitted. The result record may be null.
int M12_ArtpackAdmission_Check(const char *path, M12ArtpackAdmission *result);
// "empty", "path-not-gkart", "open-failed", "too-small",
// "unsupported-signature", "accepted-gkar", "accepted-zip"; "unknown" for
// any other code.
const char *M12_ArtpackAdmission_StatusName(int32_t status);
