// Feeds bytes to title E's level load as LEV01.DGN, then builds the
// structure-3 capture target of every face of every mesh entry the load
// proved, and the owning-cell target of every placed wall: a build either
// succeeds with a valid target naming what was asked, or leaves exactly the
// failed-state record; a campaign takes every valid target.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zorva/formats/zorva_level.h"
#include "zorva/tools/zorva_structure3_targets.h"

namespace {

bool failed_state(const ZorvaV1Structure3CaptureTarget &t) {
    ZorvaV1Structure3CaptureTarget f{};
    f.level_index = -1;
    f.capture_only = 1;
    return std::memcmp(&t, &f, sizeof t) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::unique_ptr<ZorvaLevel> level = std::make_unique<ZorvaLevel>();
    if (zorva_v1_level_load(level.get(), data, size, 1) != 0) return 0;
    ZorvaV1Structure3CaptureCampaign campaign;
    zorva_v1_dgn_structure3_capture_campaign_init(&campaign);
    int builds = 0;
    const int entries = level->structure3_directory.entry_count;
    // One past the last entry and face too: those must fail cleanly.
    for (int e = 0; e <= entries && e < (int)ZORVA_LEVEL_MAX_MESH_ENTRIES && builds < 4096; ++e) {
        const int faces = e < entries ? level->face_counts[e] : 1;
        for (int f = 0; f <= faces && builds < 4096; ++f, ++builds) {
            ZorvaV1Structure3CaptureTarget t;
            const int ok =
                zorva_v1_dgn_structure3_capture_target_build(level.get(), data, size, 1, 1, e, f, &t);
            if (ok && (!t.valid || t.entry_index != (uint32_t)e || t.face_ordinal != (uint32_t)f ||
                       t.level_index != 1))
                std::abort();
            if (!ok && t.level_index != -1 && t.valid) std::abort();
            if (!ok && t.level_index == -1 && !failed_state(t)) std::abort();
            if (ok && !zorva_v1_dgn_structure3_capture_campaign_add_target(&campaign, &t))
                std::abort();
        }
    }
    for (int i = 0; i < level->object_count && i < 64; ++i) {
        const ZorvaLevelObject &o = level->objects[i];
        if (o.structure1a_index >= ZORVA_LEVEL_MAX_MODELS) continue;
        ZorvaV1Structure1aStructure3Candidate c{};
        c.structure1f_entry_index = i;
        c.owner_x = o.owner_x;
        c.owner_y = o.owner_y;
        c.structure1f_family = o.family;
        c.structure1f_tag = o.tag;
        c.structure1f_face_selector = o.face_selector;
        c.structure1a_index = o.structure1a_index;
        c.valid = c.proof[0] = c.proof[1] = 1;
        c.structure1a_kind = level->models[o.structure1a_index][0];
        c.structure3_model_index = o.model;
        c.z_rotation = o.transform_selector;
        c.structure3_payload_size = (uint32_t)level->structure3_census.capacity;
        c.structure3_payload_fnv1a32 = level->structure3_census.fnv1a32;
        ZorvaV1Structure1aStructure3CaptureTarget t;
        const int ok = zorva_v1_dgn_structure1a_structure3_capture_target_build(
            level.get(), data, size, 1, 1, &c, o.model, o.face_selector, &t);
        if (ok != (int)t.valid || (ok && !t.target.valid)) std::abort();
    }
    if (campaign.target_count < 0) std::abort();
    return 0;
}
