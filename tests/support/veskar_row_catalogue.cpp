/*
 * Puts test catalogues in force, either the built-in tables with one digest replaced or the text
 * catalogue of the synthetic disc. The first kind is a set of copies inside the caller's
 * RowCatalogue whose pointers lead to each other, so that object must stay alive and in place
 * while it is installed.
 */
#include "support/veskar_row_catalogue.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_md5.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace gktest::veskar {

bool install_row_catalogue(RowCatalogue &c, const char *version_id, const uint8_t *data, size_t size,
                           const uint8_t *us_reference, const uint8_t *jp_reference) {
    const M12CatalogueProvider *base = M12_Catalogue_BuiltIn();
    // Copies pointers too: the provider still leads to the built-in tables until games and digests
    // are redirected below.
    c.provider = *base;
    std::memcpy(c.games, base->games, sizeof c.games);
    const int g = M12_Catalogue_GameIndex("veskar");
    const M12GameEntry &veskar = base->games[g];
    std::memcpy(c.rows, veskar.versions, sizeof(M12AssetVersion) * veskar.version_count);
    if (!asset_memory_md5_hex(data, size, c.md5)) return false;
    for (uint64_t i = 0; i < veskar.version_count; ++i) {
        // An unknown version_id matches no row; the tables are then installed with their digests
        // unchanged.
        if (std::strcmp(c.rows[i].version_id, version_id) == 0) c.rows[i].md5 = c.md5;
    }
    c.games[g].versions = c.rows;
    c.provider.games = c.games;
    c.digests = *base->digests;
    c.digests.veskar_stage2_reference[0] = us_reference;
    c.digests.veskar_stage2_reference[1] = jp_reference;
    c.provider.digests = &c.digests;
    return M12_Catalogue_SetProvider(&c.provider) != nullptr;
}

bool install_disc_catalogue(ScopedTestCatalogue &c, const std::string &more, std::string *error) {
    std::string why;
    const bool ok = c.install(catalogue_text() + more, &why);
    // Written on success as well, so the caller's old text is replaced either way.
    if (error) *error = why;
    return ok;
}

const UsImage &fuzz_us_image() {
    static ScopedTestCatalogue catalogue;
    static const UsImage image = [] {
        if (!install_disc_catalogue(catalogue)) std::abort();
        const std::string &bin = disc().us_bin;
        return UsImage{reinterpret_cast<const uint8_t *>(bin.data()), bin.size(),
                       veskar_v1_track02_md5_for_variant(2)};
    }();
    return image;
}

}  // namespace gktest::veskar
