// Feeds arbitrary bytes to the CD-image readers as everything from sector 16
// on (the volume descriptor first): the file-based ISO reader by path and by
// digest, one folder's listing, and the in-memory FM Towns disc reader in
// both sector modes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "shared/media/containers/asset_iso.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "fuzz/fuzz_file.h"

static std::string s_image;
static std::string s_out;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_image = fuzzfile::scratch_path("fuzz-iso", ".iso");
    s_out = fuzzfile::scratch_path("fuzz-iso-out", ".dat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string image(16 * 2048, '\0');
    image.append(reinterpret_cast<const char *>(data), size);
    if (!fuzzfile::put(s_image, image.data(), image.size())) return 0;

    uint8_t *out = nullptr;
    size_t n = 0;
    if (iso_read_entry_alloc(s_image.c_str(), "DATA/GRAPHICS.DAT", &out, &n)) {
        if (!out || n == 0) std::abort();
        std::free(out);
    }
    if (iso_extract_entry_to_path(s_image.c_str(), "A", s_out.c_str())) unlink(s_out.c_str());
    char found[512];
    scan_iso_by_md5(s_image.c_str(), "0123456789abcdef0123456789abcdef", found, sizeof found);
    const char *list[] = {"0123456789abcdef0123456789abcdef", "d41d8cd98f00b204e9800998ecf8427e"};
    char paths[2][512] = {};
    int flags[2] = {};
    scan_iso_by_md5_list(s_image.c_str(), list, 2, paths, flags);
    // A listing hands out names no longer than a path the reader keeps.
    iso_list_folder(
        s_image.c_str(), "PORTRAIT",
        [](const char *name, int, uint32_t, void *) {
            if (!name || std::strlen(name) > ISO_MAX_PATH) std::abort();
        },
        nullptr);

    for (int mode : {0, 1}) {
        FmtownsDiscIndex disc;
        if (fmtowns_disc_probe(reinterpret_cast<const uint8_t *>(image.data()), image.size(), mode, &disc) != 0) {
            continue;
        }
        if (disc.entry_count < 0 || disc.entry_count > 32) std::abort();
        for (int i = 0; i < disc.entry_count; ++i) {
            if (disc.entries[i].size > (16u << 20)) continue;
            if (fmtowns_disc_extract_alloc(reinterpret_cast<const uint8_t *>(image.data()), image.size(), mode,
                                           &disc.entries[i], &out, &n) == 0) {
                std::free(out);
            }
        }
        fmtowns_disc_find(&disc, "DATA/GRAPHICS.DAT");
    }
    return 0;
}
