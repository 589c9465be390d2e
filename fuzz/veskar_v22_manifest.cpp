// Any bytes as title D's modern shapes manifest, put through every reader
// of it: the validator, the provenance check, availability and the shape
// lookup; the same bytes as text for the manifest string reader. The first
// byte sizes the answers' buffers, so that cut answers are tried too. Beside
// the manifest lie the category folders with a picture each, so that a
// lookup can succeed. A found path must stay inside the pack's folder and
// name the asked category; a refused lookup leaves its buffer empty.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "veskar/view/veskar_v22_manifest.h"

namespace {

const char *const kCategories[] = {"wall_shapes", "creature_shapes"};

struct Fixture {
    std::string root, data, modern, manifest;
    Fixture() {
        char tmpl[] = "/tmp/gk-fuzz-veskar-v22.XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        root = tmpl;
        data = root + "/games/veskar";
        modern = root + "/assets/veskar/modern";
        for (const std::string &d : {root + "/games", data, root + "/assets",
                                     root + "/assets/veskar", modern}) {
            mkdir(d.c_str(), 0777);
        }
        manifest = modern + "/modern_asset_manifest.json";
        for (const char *c : kCategories) {
            mkdir((modern + "/" + c).c_str(), 0777);
            FILE *f = std::fopen((modern + "/" + c + "/w.png").c_str(), "wb");
            if (!f) std::abort();
            std::fputs("x", f);
            std::fclose(f);
        }
    }
    ~Fixture() {
        std::remove(manifest.c_str());
        for (const char *c : kCategories) {
            std::remove((modern + "/" + c + "/w.png").c_str());
            rmdir((modern + "/" + c).c_str());
        }
        for (const std::string &d : {modern, root + "/assets/veskar", root + "/assets", data,
                                     root + "/games", root}) {
            rmdir(d.c_str());
        }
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
    if (veskar_v22_set_manifest_path(fx.data.c_str()) != 1) std::abort();
    if (fx.manifest != veskar_v22_get_manifest_path()) std::abort();

    const int valid = veskar_v22_validate_manifest(fx.manifest.c_str());
    if (valid < -1 || valid > 1) std::abort();
    const int authentic = veskar_v22_manifest_has_authenticated_source(fx.manifest.c_str());
    if (valid == 1 && authentic != 1) std::abort();
    const int available = veskar_v22_modern_assets_available();
    if (available == 1 && authentic != 1) std::abort();

    static const char *const kIds[] = {"w", "id", "..", ""};
    // The exact size asked for, on the heap, so that a write past it is caught.
    std::vector<char> out(out_size ? out_size : 1, 'Z');
    for (const char *category : kCategories) {
        for (const char *id : kIds) {
            const int found = veskar_v22_get_shape_path(
                category, id, out_size ? out.data() : nullptr, out_size);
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
            const std::string prefix = fx.modern + "/" + category + "/";
            if (std::string(out.data()).compare(0, prefix.size(), prefix) != 0) std::abort();
        }
    }

    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    for (const char *key : {"id", "source_file", ""}) {
        if (out_size == 0) break;
        const int got = veskar_v22_extract_string(text.c_str(), key, out.data(), out_size);
        const size_t n = strnlen(out.data(), out_size);
        if (n == out_size || (got == 1) != (n > 0)) std::abort();
    }
    return 0;
}
