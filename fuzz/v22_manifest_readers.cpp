// Any bytes as an art pack's manifest, read by every reader of titles A and
// B: the JSON check, the value searches, the category checks, the slot and
// provenance readers and the gates. Nothing may crash or read past the text.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/core/rqz_v22_extract.h"
#include "tk1v2/rqz_v22_famg.h"
#include "tk1v2/rqz_v22_manifest.h"
#include "tk1v2/tk1_v22_famg.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/v22_json_m11.h"

namespace {

const char *const kFolders[] = {"/library", "/library/tk1", "/assets", "/assets/tk1",
                                 "/assets/tk1/modern"};

// A data path whose modern asset folder holds the manifest, in a private
// folder removed when the run ends.
struct Fixture {
    std::string root;
    std::string manifest;  // where the readers of both titles look
    std::string data_path;
    Fixture() {
        char tmpl[] = "/tmp/gk-fuzz-v22.XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        root = tmpl;
        for (const char *sub : kFolders) mkdir((root + sub).c_str(), 0777);
        data_path = root + "/library/tk1";
        manifest = root + "/assets/tk1/modern/modern_asset_manifest.json";
    }
    ~Fixture() {
        std::remove(manifest.c_str());
        for (int i = (int)(sizeof kFolders / sizeof kFolders[0]) - 1; i >= 0; --i) {
            rmdir((root + kFolders[i]).c_str());
        }
        rmdir(root.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const Fixture fx;
    FILE *f = std::fopen(fx.manifest.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::string text(reinterpret_cast<const char *>(data), size);

    (void)m11_v22_json_document_is_object(text.c_str());
    char out[128];
    int32_t a = 0, b = 0;
    (void)rqz_v22_extract_string(text.c_str(), "id", out, sizeof out);
    (void)m11_v22_extract_int(text.c_str(), "width", &a);
    (void)rqz_v22_extract_int_pair(text.c_str(), "sourceDimensions", &a, &b);

    (void)m11_v22_validate_manifest(fx.manifest.c_str());
    m11_v22_set_manifest_path(fx.data_path.c_str());
    (void)tk1_v22_famg_gate();
    (void)tk1_v22_famg_receipt_gate();
    Tk1V22SlotInfo info;
    (void)tk1_v22_famg_get_slot_info(0, &info);
    (void)tk1_v22_famg_extract_string("generator", out, sizeof out);

    rqz_v22_set_manifest_file_path(fx.manifest.c_str());
    (void)rqz_v22_validate_manifest(fx.manifest.c_str());
    RqzV22RouteProvenance record;
    (void)rqz_v22_get_route_provenance("wall_shapes", "wall_dungeon_d0_01", &record);
    (void)rqz_v22_famg_route_provenance_admits_slot("wall_shapes", "wall_dungeon_d0_01");
    (void)rqz_v22_famg_classify_slot(0);
    (void)rqz_v22_famg_validate_manifest(nullptr);
    return 0;
}
