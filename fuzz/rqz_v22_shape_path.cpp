// Any bytes as title B's art pack manifest, read by the shape lookup's own
// line-by-line parser (not the JSON readers the other manifest target
// covers). The first byte sizes the answer's buffer, so that cut answers are
// tried too; the rest is the manifest. Beside it lie the category folders
// with a picture each, so that a lookup can succeed. A found path must fit
// its buffer, stay inside the pack's folder and name the asked category; a
// refused lookup leaves the buffer empty.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tk1v2/rqz_v22_manifest.h"
#include "tk1v2/rqz_v22_shapes.h"

namespace {

const char *const kCategories[] = {"wall_shapes", "floor_shapes"};

struct Fixture {
    std::string root;
    std::string manifest;
    Fixture() {
        char tmpl[] = "/tmp/gk-fuzz-rqz-shape.XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        root = tmpl;
        manifest = root + "/modern_asset_manifest.json";
        for (const char *c : kCategories) {
            mkdir((root + "/" + c).c_str(), 0777);
            FILE *f = std::fopen((root + "/" + c + "/w.png").c_str(), "wb");
            if (!f) std::abort();
            std::fputs("x", f);
            std::fclose(f);
        }
    }
    ~Fixture() {
        std::remove(manifest.c_str());
        for (const char *c : kCategories) {
            std::remove((root + "/" + c + "/w.png").c_str());
            rmdir((root + "/" + c).c_str());
        }
        rmdir(root.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const Fixture fx;
    if (size < 1) return 0;
    const size_t out_size = data[0] < 16 ? (size_t)data[0] : 1024;
    FILE *f = std::fopen(fx.manifest.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    if (rqz_v22_set_manifest_file_path(fx.manifest.c_str()) != 1) std::abort();

    static const char *const kIds[] = {"wall_a", "floor_a", "w", "id", ".."};
    // The exact size asked for, on the heap, so that a write past it is caught.
    std::vector<char> out(out_size ? out_size : 1, 'Z');
    for (const char *category : kCategories) {
        for (const char *id : kIds) {
            const int found = rqz_v22_get_shape_path(category, id, out_size ? out.data() : nullptr,
                                                     out_size);
            if (out_size == 0) {
                if (found) std::abort();
                continue;
            }
            const size_t n = strnlen(out.data(), out_size);
            if (n == out_size) std::abort();  // not terminated inside its buffer
            if (!found) {
                if (n != 0) std::abort();
                continue;
            }
            const std::string prefix = fx.root + "/" + category + "/";
            if (std::string(out.data()).compare(0, prefix.size(), prefix) != 0) std::abort();
        }
    }
    return 0;
}
