// A catalogue for title D's fuzz targets: the built-in tables with one title
// D row's digest set to that of the bytes a run reads, so that every reader
// that checks the digest takes them as that edition. Kept in one static
// object per target: set again for every image, it is the provider in force
// until the next call.
//
//   static gktest::veskar::RowCatalogue cat;
//   if (!gktest::veskar::install_row_catalogue(cat, "pce-en", data, size)) std::abort();
//   veskar_v1_track02_find_bank_signal(data, size, cat.md5, &signal);
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/media/asset_catalogue_m12.h"
#include "support/testbuild/test_catalogue_file.h"

namespace gktest::veskar {

struct RowCatalogue {
    M12AssetVersion rows[M12_MAX_GAME_VERSIONS];
    M12GameEntry games[M12_GAME_COUNT];
    M12CatalogueDigests digests;
    M12CatalogueProvider provider;
    char md5[33];
};

// Installs the built-in tables with title D's row `version_id` naming the
// bytes' digest (in `c.md5`), and the two stage-two reference programs
// (US, Japanese) as given; false when the digest or the install failed.
bool install_row_catalogue(RowCatalogue &c, const char *version_id, const uint8_t *data, size_t size,
                           const uint8_t *us_reference = nullptr, const uint8_t *jp_reference = nullptr);

// Installs the test catalogue that names the synthetic disc
// (catalogue_text() of veskar_disc_builder.h) followed by `more`
// statements. A fuzz target keeps `c` static and installs it once:
//
//   static gktest::ScopedTestCatalogue catalogue;
//   static const bool ready = gktest::veskar::install_disc_catalogue(catalogue);
//   if (!ready) std::abort();
bool install_disc_catalogue(ScopedTestCatalogue &c, const std::string &more = "",
                            std::string *error = nullptr);

// The synthetic disc's US raw image as the binders take it, with the
// catalogue that names it installed once for the life of the process. A fuzz
// target that cannot install it would test nothing, so it aborts then.
struct UsImage {
    const uint8_t *bytes;
    size_t size;
    const char *md5;
};
const UsImage &fuzz_us_image();

// True when every byte of the record is zero, as a refused reader or binder
// leaves it.
inline bool all_zero(const void *p, size_t n) {
    const unsigned char *b = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i]) return false;
    }
    return true;
}
template <class T>
bool all_zero(const T &record) {
    return all_zero(&record, sizeof record);
}

}  // namespace gktest::veskar
