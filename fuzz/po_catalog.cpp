// Any bytes as a message catalogue file: loading must neither crash nor
// read or write past its fixed fields, and lookups of what was loaded must
// answer a zero-terminated text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "shared/settings/gk_po.h"

namespace {

// A private folder for the catalogue file, removed when the run ends.
struct Scratch {
    std::string dir;
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/gk-fuzz-po.XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        path = dir + "/tk1.sv.po";
    }
    ~Scratch() {
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const Scratch scratch;
    const std::string &path = scratch.path;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // Emptied in place rather than freed, so each run does not make the
    // store afresh.
    if (g_po_store) {
        for (GkPoCatalog &c : *g_po_store) {
            c.count = 0;
            c.loaded = 0;
            c.domain[0] = '\0';
        }
    }
    g_active_domain = -1;
    const int32_t n = gk_po_load(path.c_str());
    if (n < 0 || n > GK_PO_MAX_ENTRIES) std::abort();
    for (const GkPoCatalog &c : *g_po_store) {  // made by the load that just succeeded
        for (int32_t i = 0; i < c.count; ++i) {
            const GkPoEntry &e = c.entries[i];
            if (!std::memchr(e.msgid, 0, sizeof e.msgid) || !std::memchr(e.msgstr, 0, sizeof e.msgstr)) {
                std::abort();
            }
            const char *t = gk_po_gettext_in_domain("tk1", e.msgid);
            if (!t || std::strlen(t) >= GK_PO_TEXT_SIZE) std::abort();
        }
    }
    std::string id(reinterpret_cast<const char *>(data), size > 64 ? 64 : size);
    (void)gk_po_gettext(id.c_str());
    return 0;
}
