// The test build's catalogue file parser and provider over any text: it must
// refuse what it cannot use without crashing, and whatever it accepts must
// make tables the catalogue takes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/testbuild/test_catalogue_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    gktest::TestCatalogue catalogue;
    std::string error;
    if (!gktest::test_catalogue_parse(text, &catalogue, &error)) return 0;
    gktest::TestCatalogueProvider provider;
    if (!provider.build(catalogue, &error)) return 0;
    const M12CatalogueProvider *previous = M12_Catalogue_SetProvider(provider.provider());
    if (!previous) __builtin_trap();
    M12_Catalogue_SetProvider(previous);
    return 0;
}
