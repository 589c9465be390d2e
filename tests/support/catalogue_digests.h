// A catalogue provider for one test scope whose digest block names files the
// test made: copy the built-in provider, set the digests wanted, install it,
// and the built-in provider comes back at the end of the scope.
//
//   gktest::ScopedCatalogueDigests cat;
//   cat.digests.tk1_iigs_start_md5 = cat.md5(start_bytes);
//   cat.game_view.md5[M12_GVD_TK1_TITLE] = cat.md5(title_bytes);
//   ASSERT_TRUE(cat.install());
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"

namespace gktest {

class ScopedCatalogueDigests {
public:
    M12CatalogueDigests digests;
    M12GameViewDigests game_view;

    ScopedCatalogueDigests()
        : digests(*M12_Catalogue_BuiltIn()->digests), game_view(*M12_Catalogue_BuiltIn()->game_view) {}
    ~ScopedCatalogueDigests() {
        if (installed_) M12_Catalogue_SetProvider(previous_);
    }
    ScopedCatalogueDigests(const ScopedCatalogueDigests &) = delete;
    ScopedCatalogueDigests &operator=(const ScopedCatalogueDigests &) = delete;

    // The digest text of the bytes, kept alive for the scope.
    const char *md5(const void *bytes, size_t size) {
        char hex[33] = "";
        asset_memory_md5_hex(bytes, size, hex);
        texts_.emplace_back(hex);
        return texts_.back().c_str();
    }
    template <class Container>
    const char *md5(const Container &c) {
        return md5(c.data(), c.size());
    }

    // Installs the built-in provider with these digest blocks; false when the
    // catalogue refused it.
    bool install() {
        provider_ = *M12_Catalogue_BuiltIn();
        provider_.digests = &digests;
        provider_.game_view = &game_view;
        const M12CatalogueProvider *previous = M12_Catalogue_SetProvider(&provider_);
        if (!previous) return false;
        if (!installed_) previous_ = previous;
        installed_ = true;
        return true;
    }

private:
    M12CatalogueProvider provider_{};
    const M12CatalogueProvider *previous_ = nullptr;
    bool installed_ = false;
    std::deque<std::string> texts_;
};

}  // namespace gktest
