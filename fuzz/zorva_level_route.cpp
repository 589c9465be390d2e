// Feeds bytes to title E's level route: the input is LEV01.DGN of a small
// extracted folder, its digest registered as the level's known-file row,
// loaded through a started engine; then every current-level receipt, the
// structure-2 visits and capture targets, the structure-3 route and
// receipts, the material plan and one viewport render with its host route
// receipt. A load that succeeds keeps
// exactly the input's bytes; nothing else is checked but the sanitizers.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/world/zorva_startup_assets.h"
#include "zorva/world/zorva_structure1_scenes.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/world/zorva_structure3_faces.h"
#include "zorva/world/zorva_structure3_route.h"
#include "zorva/view/zorva_viewport.h"

namespace {

std::string g_root;  // the fuzzer's own HOME, with the extracted folder inside
std::string g_folder;
char g_tk_md5[33];
char g_level_md5[33];
M12ZorvaKnownFile g_rows[3];
M12CatalogueDigests g_digests;
M12CatalogueProvider g_provider;
ZorvaEngine *g_engine;
ZorvaViewport *g_viewport;

bool write_file(const std::string &path, const void *bytes, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    return std::remove(path);
}

void remove_root() {
    if (g_engine) zorva_v1_shutdown(g_engine);
    std::free(g_engine);
    std::free(g_viewport);
    if (!g_root.empty()) nftw(g_root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

int count_anchor(void *user, const ZorvaV1Structure2AnchorPacket *) {
    ++*static_cast<int *>(user);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char stem[] = "/tmp/zorva_level_route.XXXXXX";
    if (!mkdtemp(stem)) std::abort();
    g_root = stem;
    setenv("HOME", g_root.c_str(), 1);  // the engine's save folder lands here
    g_folder = g_root + "/disc";
    if (mkdir(g_folder.c_str(), 0700) != 0) std::abort();
    static const char tk[] = "the folder's program file";
    if (!write_file(g_folder + "/TK.BIN", tk, sizeof tk) ||
        !asset_memory_md5_hex(tk, sizeof tk, g_tk_md5))
        std::abort();
    std::memset(g_level_md5, '0', 32);
    g_rows[0] = {"TK.BIN", g_tk_md5};
    g_rows[1] = {"LEV01.DGN", g_level_md5};
    g_rows[2] = {nullptr, nullptr};
    g_provider = *M12_Catalogue_BuiltIn();
    g_digests = *g_provider.digests;
    g_digests.zorva_known_files = g_rows;
    g_provider.digests = &g_digests;
    if (!M12_Catalogue_SetProvider(&g_provider)) std::abort();
    // The folder holds a level file from the start, so the engine takes it
    // for an extracted folder; each input then replaces it.
    static const char placeholder[] = "placeholder level";
    if (!write_file(g_folder + "/LEV01.DGN", placeholder, sizeof placeholder) ||
        !asset_memory_md5_hex(placeholder, sizeof placeholder, g_level_md5))
        std::abort();
    g_engine = static_cast<ZorvaEngine *>(std::calloc(1, sizeof(ZorvaEngine)));
    g_viewport = static_cast<ZorvaViewport *>(std::calloc(1, sizeof(ZorvaViewport)));
    if (!g_engine || !g_viewport || zorva_v1_init(g_engine, g_folder.c_str()) != 0) std::abort();
    std::atexit(remove_root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!write_file(g_folder + "/LEV01.DGN", data, size) ||
        !asset_memory_md5_hex(data, size, g_level_md5))
        return 0;
    ZorvaEngine *e = g_engine;
    e->game.started = 1;
    if (zorva_v1_load_level(e, 1) == 0 &&
        (e->level_size != size || !e->level_copy || std::memcmp(e->level_copy, data, size) != 0))
        std::abort();

    ZorvaStructure2SourceReceipt source;
    zorva_v1_current_level_structure2_source_receipt(e, &source);
    ZorvaV1Structure2DescriptorReceipt descriptor;
    zorva_v1_current_level_structure2_descriptor_receipt(e, &descriptor);
    ZorvaV1Structure2FormatEvidenceReceipt evidence;
    zorva_v1_current_level_structure2_format_evidence_receipt(e, &evidence);
    int anchors = 0;
    ZorvaV1Structure2AnchorVisitReceipt visit;
    zorva_v1_current_level_visit_structure2_payload_anchors(e, count_anchor, &anchors, &visit);
    if (anchors != (int)visit.anchors_walked) std::abort();
    ZorvaV1Structure2DescriptorCaptureTarget target;
    for (uint32_t t = 0; t <= descriptor.texture_count && t < 257; ++t)
        zorva_v1_engine_build_structure2_descriptor_capture_target(e, (int)t, &target);
    static ZorvaDgnRendererHandoff handoff;
    zorva_v1_current_level_dgn_renderer_handoff_receipt(e, &handoff);
    ZorvaScriptRuntimeReceipt script;
    zorva_v1_current_level_script_runtime_receipt(e, &script);
    static ZorvaV1DgnRendererSourceReceipt renderer_source;
    zorva_v1_current_level_dgn_renderer_source_receipt(e, &renderer_source);
    static ZorvaV1CurrentLevelStructure3DirectoryReceipt directory;
    zorva_v1_current_level_structure3_directory_receipt(e, &directory);
    static ZorvaV1CurrentLevelStructure3FaceFramingReceipt framing;
    zorva_v1_current_level_structure3_face_framing_receipt(e, &framing);
    static ZorvaV1CurrentLevelStructure3FaceMaterialReceipt material;
    zorva_v1_current_level_structure3_face_material_receipt(e, &material);
    static ZorvaMeshVertex vertices[512], normals[512];
    static ZorvaMeshFace faces[512];
    ZorvaMeshEntrySummary summary;
    for (int entry = 0; entry < 4; ++entry)
        zorva_v1_current_level_extract_structure3_mesh_entry(e, entry, vertices, 512, faces, 512,
                                                             normals, 512, &summary);
    ZorvaV1VisitReceipt walk;
    zorva_v1_current_level_visit_structure3_package_geometry(e, nullptr, nullptr, &walk);
    zorva_v1_current_level_visit_structure3_animated_materials(e, nullptr, nullptr, &walk);
    zorva_v1_current_level_visit_structure3_untextured_faces(e, nullptr, nullptr, &walk);
    static ZorvaV1Structure3CompleteSourceSceneReceipt scene;
    zorva_v1_current_level_structure3_complete_source_scene_receipt(e, &scene);
    ZorvaV1Structure1fVisitReceipt s1f;
    zorva_v1_current_level_visit_structure1f_source_scene(e, nullptr, nullptr, &s1f);
    ZorvaV1Structure1fSourcePacket entry_packet;
    zorva_v1_current_level_lookup_structure1f_source_entry(e, 0, &entry_packet);
    ZorvaV1Structure1cVisitReceipt s1c;
    zorva_v1_current_level_visit_structure1c_source_scene(e, nullptr, nullptr, &s1c);
    ZorvaV1Structure1cCellSource cell;
    zorva_v1_current_level_lookup_structure1c_cell_source(e, e->game.x, e->game.y, &cell);
    zorva_v1_prepare_dgn_material_plan(e, e->game.x, e->game.y, e->game.facing);

    zorva_viewport_init(g_viewport);
    zorva_viewport_render(g_viewport, e);
    ZorvaViewportHostRouteReceipt route;
    zorva_viewport_dgn_host_route_receipt(g_viewport, e, &route);
    // Nothing is ever drawn.
    if (route.coverage_count != 0 || route.status == 1) std::abort();
    return 0;
}
