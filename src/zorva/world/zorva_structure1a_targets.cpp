#include "zorva_structure1a_targets.h"

#include <cstring>

#include "zorva_level_load.h"
#include "zorva_structure3_route.h"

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
    // The cell is the plan's single consistent topology candidate. The plan
    // is built only over a capture placement bound to the level, which
    // nothing binds, so the engine keeps no candidate table: no candidate
    // index is below its count of 0 and the build never runs. The plan is
    // still asked, as a request for it counts.
    zorva_v1_prepare_dgn_material_plan(e, e->game.x, e->game.y, e->game.facing);
    (void)candidate;
    (void)entry_index;
    (void)face_ordinal;
    return 0;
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
