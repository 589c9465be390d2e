#include "shared/settings/po_domains_m11.h"

#include <cstdio>

#include "shared/settings/gk_po.h"
#include "platform/platform_core.h"

namespace {

constexpr size_t kPathSize = 512;

// gk_po_load of the formatted path, or 0 when the path does not fit; a cut
// path would name some other file.
template <typename... Args>
int32_t try_load(const char *format, Args... args) {
    char path[kPathSize];
    int n = std::snprintf(path, sizeof path, format, args...);
    if (n < 0 || (size_t)n >= sizeof path) return 0;
    return gk_po_load(path);
}

}  // namespace

int32_t m11_load_po_domain(const char *domain, const char *language, const char *data_dir) {
    if (!domain || !domain[0] || !language || !language[0]) return 0;
    int32_t n;
    const char *locale_dir = PLAT_getenv("GLIMMERAK_LOCALE_DIR");
    if (locale_dir && locale_dir[0]) {
        n = try_load("%s/%s.%s.po", locale_dir, domain, language);
        if (n > 0) return n;
    }
    n = try_load("/usr/share/glimmerak/po/%s.%s.po", domain, language);
    if (n > 0) return n;
    n = try_load("po/%s.%s.po", domain, language);
    if (n > 0) return n;
    if (data_dir && data_dir[0]) {
        n = try_load("%s/po/%s.%s.po", data_dir, domain, language);
        if (n > 0) return n;
    }
    return 0;
}
