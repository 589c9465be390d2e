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

#include "asset_catalogue_m12.h"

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

}  // namespace gktest::veskar
