// Any bytes as the launcher's French catalogue "startup-menu.fr.po": reading
// must stay inside the fixed store, every stored text must be terminated
// and found again by its English text, and the placeholder check must keep
// a translation from reading arguments the English text does not pass.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/model/startup_menu_locale_m12.h"

namespace {

constexpr int32_t kFrench = 2;

struct Scratch {
    std::string dir;
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/gk-fuzz-launcher-po.XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        path = dir + "/startup-menu.fr.po";
        setenv("GLIMMERAK_LOCALE_DIR", dir.c_str(), 1);
    }
    ~Scratch() {
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const Scratch scratch;
    FILE *f = std::fopen(scratch.path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // Each input is read afresh: the store never reloads on its own.
    m12_runtime_catalogs_clear();
    (void)m12_translate_for_locale(kFrench, "STARTING");
    // The file is there, so its catalogue was made.
    if (!g_runtimeCatalogs[kFrench]) std::abort();
    const M12RuntimeCatalog &catalog = *g_runtimeCatalogs[kFrench];
    if (!catalog.loaded || catalog.count < 0 || catalog.count > M12_RUNTIME_CATALOG_ENTRIES) std::abort();
    if (catalog.has_entries != (catalog.count > 0 ? 1 : 0)) std::abort();
    for (int32_t i = 0; i < catalog.count; ++i) {
        const M12RuntimeCatalogEntry &e = catalog.entries[i];
        if (!std::memchr(e.english, 0, sizeof e.english) || !std::memchr(e.translation, 0, sizeof e.translation)) {
            std::abort();
        }
        if (!e.english[0] || !e.translation[0]) std::abort();
        const char *t = m12_translate_for_locale(kFrench, e.english);
        if (!t || std::strlen(t) >= M12_CATALOG_TRANSLATION_SIZE) std::abort();
    }
    char out[256];
    m12_format_for_locale(out, sizeof out, kFrench, "%d FOLDERS REQUIRE ACCESS", 7);
    m12_format_for_locale(out, sizeof out, kFrench, "ARCHIVE: %s  INSTALL: %s", "a.rar", "7z");
    m12_format_for_locale(out, sizeof out, kFrench, "EDITING (%u)", 3u);
    if (!std::memchr(out, 0, sizeof out)) std::abort();

    std::string line(reinterpret_cast<const char *>(data), size > 1024 ? 1024 : size);
    char quoted[M12_CATALOG_TRANSLATION_SIZE];
    if (m12_parse_po_quoted(quoted, line.c_str()) && std::strlen(quoted) >= sizeof quoted) std::abort();
    return 0;
}
