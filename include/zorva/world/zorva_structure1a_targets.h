// The engine's structure-1a/structure-3 capture target: one owner cell of
// the current level's material plan, named for an emulator run through the
// capture tools' build and writer (zorva_structure3_targets.h). The cell is
// taken from the topology candidates the plan's last build bound for the
// party's pose, so a target exists only where that build ran; it stands on
// a capture placement bound to the level, which nothing in the program
// binds, so no candidate is available and the build reports why in its
// status.
#pragma once
#include <cstdint>

#include "zorva/world/zorva_engine.h"
#include "zorva/tools/zorva_structure3_targets.h"

struct ZorvaV1Structure1aStructure3BuildStatus {
    uint32_t bytes_matched;        // the kept level bytes are the canonical file
    uint32_t candidate_available;  // the plan offered the cell (1 when the build ran)
    uint32_t build_ran;
    uint32_t build_result;
    uint32_t zero[2];
};

// candidate: the index into the plan's topology candidates; entry_index and
// face_ordinal: the structure-3 entry and face of the owned model. 1 built,
// 0 not (the target in the tools' failed state), -1 without a target or a
// status record. Asks the plan for the game state's pose, which counts a
// plan build.
int zorva_v1_engine_build_structure1a_structure3_capture_target(
    ZorvaEngine *engine, int candidate, int entry_index, int face_ordinal,
    ZorvaV1Structure1aStructure3CaptureTarget *target,
    ZorvaV1Structure1aStructure3BuildStatus *status);
// Builds, then writes the target with the tools' writer: that writer's
// result, 0 when the build failed, -1 without a status record.
int zorva_v1_engine_write_structure1a_structure3_capture_target(
    ZorvaEngine *engine, int candidate, int entry_index, int face_ordinal, const char *path,
    ZorvaV1Structure1aStructure3BuildStatus *status);
