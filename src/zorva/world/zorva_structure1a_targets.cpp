#include "zorva/world/zorva_structure1a_targets.h"

#include <cstring>

#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_structure3_route.h"

int zorva_v1_engine_build_structure1a_structure3_capture_target(
    ZorvaEngine *e, int candidate, int entry_index, int face_ordinal,
    ZorvaV1Structure1aStructure3CaptureTarget *target,
    ZorvaV1Structure1aStructure3BuildStatus *status) {
    if (!target || !status) return -1;
    std::memset(status, 0, sizeof *status);
    // The tools' failed-state record, which their build leaves on a refusal.
    zorva_v1_dgn_structure1a_structure3_capture_target_build(nullptr, nullptr, 0, -1, 0, nullptr,
                                                             -1, -1, target);
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST)) return 0;
    status->bytes_matched = 1;
    // The cell is one of the topology candidates the plan's build bound for
    // this pose. The build runs only over a capture placement bound to the
    // level, which nothing in the program binds, so live no candidate is
    // offered and the target build never runs. A build that bound its
    // candidates offers them even when the plan is then withheld (a view
    // with wall models is never drawn, and a surface may lack a material):
    // the target names level bytes, not a drawn surface.
    zorva_v1_prepare_dgn_material_plan(e, e->game.x, e->game.y, e->game.facing);
    const ZorvaMaterialPlanSources &s = e->plan_sources;
    status->candidate_available = s.topology_level == e->game.level &&
                                  s.topology_consistent && candidate >= 0 &&
                                  candidate < s.topology_summary.candidates &&
                                  candidate < ZORVA_DGN_PLAN_CAPACITY;
    if (!status->candidate_available) return 0;
    const ZorvaDgnTopologyCandidateRow &row = s.topology[candidate];
    ZorvaV1Structure1aStructure3Candidate c{};
    c.structure1f_entry_index = row.object_index;
    c.owner_x = row.relation_x;
    c.owner_y = row.relation_y;
    c.structure1f_family = row.section;
    c.structure1f_tag = (uint8_t)row.tag;
    c.structure1f_face_selector = (uint8_t)row.face_selector;
    c.structure1a_index = (uint16_t)row.structure1a_index;
    c.valid = row.object_checked && row.record_checked ? 1 : 0;
    c.structure1a_kind = (uint8_t)row.structure1a_kind;
    c.proof[0] = (uint32_t)row.object_checked;
    c.proof[1] = (uint32_t)row.record_bytes_checked;
    c.structure3_model_index = row.object_model;
    c.z_rotation = row.object_transform;
    c.structure3_payload_size = (uint32_t)row.census_capacity;
    c.structure3_payload_fnv1a32 = row.census_digest;
    status->build_ran = 1;
    status->build_result = (uint32_t)zorva_v1_dgn_structure1a_structure3_capture_target_build(
        e->level, e->level_bytes, e->level_size, e->game.level, 1, &c, entry_index, face_ordinal,
        target);
    return status->build_result == 1 ? 1 : 0;
}

int zorva_v1_engine_write_structure1a_structure3_capture_target(
    ZorvaEngine *e, int candidate, int entry_index, int face_ordinal, const char *path,
    ZorvaV1Structure1aStructure3BuildStatus *status) {
    if (!status) return -1;
    ZorvaV1Structure1aStructure3CaptureTarget target;
    if (zorva_v1_engine_build_structure1a_structure3_capture_target(e, candidate, entry_index,
                                                                    face_ordinal, &target,
                                                                    status) != 1)
        return 0;
    return zorva_v1_dgn_structure1a_structure3_capture_target_write(path, &target);
}
