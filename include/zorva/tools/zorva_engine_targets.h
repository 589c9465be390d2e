// Capture target files of title E's running engine for its current level:
// one owner cell's face with its static material, one face bound straight
// from a structure-1f entry, the sound driver reading one sample of the
// level's bank, and the SH-2 task of the level's script. The builders
// assemble each record from the engine's level state (and are used again by
// the trace admissions, zorva_trace_admissions.h, to check returned
// evidence); the writers print them as key=value texts through the capture
// files' writer. No writer has a caller in the program.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_engine.h"
#include "zorva/world/zorva_structure1_scenes.h"
#include "zorva/world/zorva_structure1a_targets.h"
#include "zorva/world/zorva_structure3_faces.h"
#include "zorva/tools/zorva_structure3_targets.h"

struct ZorvaV1MaterialCaptureTarget {
    uint32_t valid;
    int32_t level_index;  // -1 until built
    ZorvaV1Structure1aStructure3CaptureTarget owner;
    ZorvaV1Structure3StaticMaterialCaptureTarget material;
    uint32_t fixed[5];  // 1, 1, 0, 1, 1
    uint32_t reserved[3];
};

struct ZorvaV1SalCaptureTarget {
    uint32_t valid;
    int32_t level_index;
    char sal_name[16], sal_md5[33];
    uint64_t sal_fnv1a64;
    char map_name[16], map_md5[33];
    uint64_t map_fnv1a64;
    char driver_name[16], driver_md5[33];
    uint32_t raw_map_selector, map_attribute, sal_offset, sal_size;
    uint32_t fixed[5];  // 1, 0, 0, 1, 0
};

struct ZorvaV1SlevCaptureTarget {
    uint32_t valid;
    int32_t level_index;
    char slev_name[16], slev_md5[33];
    uint32_t source_byte_count;
    uint64_t source_fnv1a64;
    uint32_t task_header_size, first_opcode, setup_immediate, primary_literal_offset,
        primary_literal_address, auxiliary_literal_offset, auxiliary_literal_address;
    uint32_t fixed[4];  // 1, 0, 1, 0
};

// The structure-1f direct targets: the entry's direct-mesh binding joined
// with the engine's packet of the bound face.
struct ZorvaV1Structure1fDirectStaticMaterialCaptureTarget {
    ZorvaV1Structure1fDirectMeshBinding binding;
    ZorvaV1Structure3StaticMaterialCaptureTarget packet;
    uint32_t valid;
    uint32_t fixed[3];  // 1, 0, 1
};
struct ZorvaV1Structure1fDirectUntexturedFaceCaptureTarget {
    ZorvaV1Structure1fDirectMeshBinding binding;
    ZorvaV1Structure3UntexturedFacePacket packet;
    uint32_t valid;
    uint32_t fixed[3];
};
struct ZorvaV1Structure1fDirectAnimatedMaterialCaptureTarget {
    ZorvaV1Structure1fDirectMeshBinding binding;
    ZorvaV1Structure3AnimatedMaterialPacket packet;
    uint32_t valid;
    uint32_t fixed[3];
};

enum : int32_t {
    ZORVA_ROUTE_NONE = 0,         // nothing loaded, or a selector past 255
    ZORVA_ROUTE_NOT_READY = 1,    // the level's sound or script files are not in place
    ZORVA_ROUTE_UNRESOLVED = 2,   // the selector is not in the map / the task layout is not proven
    ZORVA_ROUTE_ROUTED = 3,
};

struct ZorvaV1SoundRouteReceipt {
    int32_t status;
    int32_t level;
    uint32_t raw_map_selector;
    uint32_t aux_ready;
    uint32_t map_attribute, sal_offset, sal_size;
    uint32_t routed;
};

struct ZorvaV1ScriptRouteReceipt {
    int32_t status;
    int32_t level;
    uint32_t script_present, source_byte_count;
    uint32_t task_header_size, second_task_size;
    uint32_t first_opcode, setup_immediate;
    uint32_t primary_literal_offset, primary_literal_address;
    uint32_t auxiliary_literal_offset, auxiliary_literal_address;
    uint32_t fixed[4];  // 1, 0, 0, 1
};

struct ZorvaV1AuxAdmissionReceipt {
    int32_t status;  // 0 no level; 1 files; 2 auxiliary state; 3 host record; 4 admitted
    int32_t level;
    uint32_t proven;
    uint32_t block_level_matches, block_complete, state_ready, host_record_ready;
};

struct ZorvaV1AuxRuntimeReceipt {
    int32_t level;  // -1 without a loaded level
    ZorvaLevelAudioSource block;
};

struct ZorvaV1SmapRuntimeReceipt {
    int32_t level;  // -1 without a loaded level
    uint32_t loaded, block_level, parsed, ready;
    ZorvaSourceReceipt source;
    ZorvaSmapHeader header;
    ZorvaSmapMap map;
};

// Builders: 1 built, 0 not (the record reset: level -1, valid 0), -1
// without a record.
int zorva_v1_engine_build_structure1a_structure3_material_capture_target(
    ZorvaEngine *engine, int cell, int entry_index, int face_ordinal,
    ZorvaV1MaterialCaptureTarget *target, ZorvaV1Structure1aStructure3BuildStatus *status);
// The identity digest of a material target; 0 for a missing or invalid one.
uint64_t zorva_v1_owner_material_capture_target_fnv1a64(const ZorvaV1MaterialCaptureTarget *target);
int zorva_v1_engine_build_structure1f_direct_static_material_capture_target(
    const ZorvaEngine *engine, int entry, ZorvaV1Structure1fDirectStaticMaterialCaptureTarget *out);
int zorva_v1_engine_build_structure1f_direct_untextured_face_capture_target(
    const ZorvaEngine *engine, int entry, ZorvaV1Structure1fDirectUntexturedFaceCaptureTarget *out);
int zorva_v1_engine_build_structure1f_direct_animated_material_capture_target(
    const ZorvaEngine *engine, int entry,
    ZorvaV1Structure1fDirectAnimatedMaterialCaptureTarget *out);
int zorva_v1_engine_build_sal_capture_target(const ZorvaEngine *engine, int raw_map_selector,
                                             ZorvaV1SalCaptureTarget *out);
int zorva_v1_engine_build_slev_capture_target(const ZorvaEngine *engine,
                                              ZorvaV1SlevCaptureTarget *out);

// The level receipts: 1 when routed (status 3) or admitted (status 4), 0
// otherwise, -1 without a record.
int zorva_v1_current_level_sound_route_receipt(const ZorvaEngine *engine, int raw_map_selector,
                                               ZorvaV1SoundRouteReceipt *out);
int zorva_v1_current_level_script_route_receipt(const ZorvaEngine *engine,
                                                ZorvaV1ScriptRouteReceipt *out);
int zorva_v1_current_level_aux_admission_receipt(const ZorvaEngine *engine,
                                                 ZorvaV1AuxAdmissionReceipt *out);
// Copies of the engine's current-level blocks: 1 with a loaded level, 0
// (level -1, zeros) without, -1 without a record.
int zorva_v1_current_level_aux_runtime_receipt(const ZorvaEngine *engine,
                                               ZorvaV1AuxRuntimeReceipt *out);
int zorva_v1_current_level_smap_runtime_receipt(const ZorvaEngine *engine,
                                                ZorvaV1SmapRuntimeReceipt *out);

// Writers: build, then write the file through "<path>.tmp" (a path whose
// temporary name would reach 1,024 bytes is refused) and copy the record
// out: 1 written; 0 not; -1 without a record (0 for SAL and SLEV).
int zorva_v1_engine_write_structure1a_structure3_material_capture_target(
    ZorvaEngine *engine, int cell, int entry_index, int face_ordinal, const char *path,
    ZorvaV1MaterialCaptureTarget *target, ZorvaV1Structure1aStructure3BuildStatus *status);
int zorva_v1_engine_write_structure1f_direct_face_capture_target(
    const ZorvaEngine *engine, int entry, const char *path,
    ZorvaV1Structure1fTransformCaptureTarget *target);
int zorva_v1_engine_write_sal_capture_target(const ZorvaEngine *engine, int raw_map_selector,
                                             const char *path, ZorvaV1SalCaptureTarget *target);
int zorva_v1_engine_write_slev_capture_target(const ZorvaEngine *engine, const char *path,
                                              ZorvaV1SlevCaptureTarget *target);
