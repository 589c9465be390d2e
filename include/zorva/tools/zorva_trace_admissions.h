// Admission of the trace texts an emulator run returns for title E's
// capture targets: each admission rebuilds the expected target from the
// engine's current level (zorva_engine_targets.h) and compares the text
// field by field, so the text never supplies a value the engine did not
// derive itself. The raw-trace forms bind the digest of the emulator's raw
// log; the dispatch evidence finds the admitted program counters in that
// log in order; the consumption marks a sample-bank or script route as
// consumed. Every admission returns -1 without an output record, fills it
// (status first) and changes the engine's records only on success.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_engine.h"
#include "zorva/tools/zorva_engine_targets.h"

int zorva_v1_engine_admit_sal_driver_trace(ZorvaEngine *engine, const char *text, size_t length,
                                           ZorvaV1SalTraceAdmission *record);
int zorva_v1_engine_admit_sal_driver_trace_with_raw(ZorvaEngine *engine, const char *text,
                                                    size_t length, const uint8_t *raw,
                                                    size_t raw_length,
                                                    ZorvaV1SalTraceAdmission *record);
int zorva_v1_engine_admit_slev_execution_trace(ZorvaEngine *engine, const char *text,
                                               size_t length, ZorvaV1SlevTraceAdmission *record);
int zorva_v1_engine_admit_slev_execution_trace_with_raw(ZorvaEngine *engine, const char *text,
                                                        size_t length, const uint8_t *raw,
                                                        size_t raw_length,
                                                        ZorvaV1SlevTraceAdmission *record);
int zorva_v1_build_sal_dispatch_evidence(ZorvaEngine *engine, const uint8_t *raw, size_t raw_length,
                                         ZorvaV1SalDispatchEvidence *record);
int zorva_v1_build_slev_dispatch_evidence(ZorvaEngine *engine, const uint8_t *raw,
                                          size_t raw_length, ZorvaV1SlevDispatchEvidence *record);
int zorva_v1_engine_consume_sal_driver_trace(ZorvaEngine *engine,
                                             ZorvaV1SalTraceConsumption *receipt);
int zorva_v1_engine_consume_slev_execution_trace(ZorvaEngine *engine,
                                                 ZorvaV1SlevTraceConsumption *receipt);

// Copies of the engine's records: 1 with a loaded level, 0 (status 0,
// level -1) without, -1 without a record.
int zorva_v1_current_level_sal_trace_admission_receipt(const ZorvaEngine *engine,
                                                       ZorvaV1SalTraceAdmission *out);
int zorva_v1_current_level_sal_trace_host_receipt(const ZorvaEngine *engine,
                                                  ZorvaV1SalTraceConsumption *out);
int zorva_v1_current_level_slev_trace_admission_receipt(const ZorvaEngine *engine,
                                                        ZorvaV1SlevTraceAdmission *out);
int zorva_v1_current_level_slev_trace_host_receipt(const ZorvaEngine *engine,
                                                   ZorvaV1SlevTraceConsumption *out);

struct ZorvaV1Structure2TraceAdmission {
    int32_t status;  // 1 envelope, 2 identity, 3 raw trace, 4 admitted, 5 admitted and promoted
    int32_t result;
    int32_t level;
    uint32_t descriptor_index, palette_present;
    uint64_t raw_trace_length, raw_trace_fnv1a64;
};
// 1 only when admitted with promote set.
int zorva_v1_engine_admit_structure2_descriptor_capture_trace(
    const ZorvaEngine *engine, int descriptor_index, const char *text, size_t length,
    const uint8_t *raw, size_t raw_length, int promote, ZorvaV1Structure2TraceAdmission *record);

struct ZorvaV1MaterialTraceAdmission {
    int32_t status;  // 1 no target, 2 identity, 3 structure-2 part refused, 4 admitted
    int32_t result;
    int32_t level;
    uint64_t capture_target_fnv1a64;
    ZorvaV1Structure2TraceAdmission structure2;
};
int zorva_v1_engine_admit_structure1a_structure3_material_capture_trace(
    ZorvaEngine *engine, int cell, int entry_index, int face_ordinal, const char *text,
    size_t length, const uint8_t *raw, size_t raw_length, int promote,
    ZorvaV1MaterialTraceAdmission *record);

struct ZorvaV1DirectFaceManifestReceipt {
    int32_t status;  // 1 not the manifest, 2 a value differs, 3 matched
    int32_t level;
    int32_t entry;
    uint32_t target_built;
    uint64_t source_bytes_fnv1a64;
};
int zorva_v1_engine_consume_structure1f_direct_face_capture_manifest(
    const ZorvaEngine *engine, int entry, const char *text, size_t length,
    ZorvaV1DirectFaceManifestReceipt *record);

struct ZorvaV1TransformTraceAdmission {
    int32_t status;  // 1 envelope, 2 identity, 3 digests, 4 admitted, 5 admitted and promoted
    int32_t result;
    int32_t level;
    int32_t entry;
    uint64_t raw_trace_fnv1a64, raw_trace_length;
    uint64_t transform_state_fnv1a64, transform_state_length;
};
int zorva_v1_engine_admit_structure1f_transform_capture_trace(
    const ZorvaEngine *engine, int entry, const char *text, size_t length, const uint8_t *raw,
    size_t raw_length, const uint8_t *state, size_t state_length, int promote,
    ZorvaV1TransformTraceAdmission *record);

struct ZorvaV1TransformAttestation {
    int32_t status;  // 1 envelope, 2 identity, 3 digests, 4 attested
    int32_t result;
    int32_t level;
    int32_t entry;
    uint64_t raw_trace_fnv1a64, transform_state_fnv1a64;
};
int zorva_v1_engine_parse_structure1f_transform_trace_attestation(
    const ZorvaEngine *engine, int entry, const char *text, size_t length, const uint8_t *raw,
    size_t raw_length, const uint8_t *state, size_t state_length,
    ZorvaV1TransformAttestation *record);

// The five files of one transform capture, each read whole (at most
// ZORVA_TRACE_SIDECAR_MAX_BYTES).
struct ZorvaV1TransformCapturePaths {
    const char *manifest, *trace, *raw_trace, *transform_state, *attestation;
};
struct ZorvaV1TransformIngestReceipt {
    uint32_t read[5];  // in the order of the paths
    int32_t manifest_status;
    ZorvaV1TransformAttestation attestation;
    ZorvaV1TransformTraceAdmission admission;
    int32_t result;
};
// 1 exactly when the trace was admitted (promoted) with its attestation; 0
// with an empty receipt when a path is missing, empty or equal to another.
int zorva_v1_engine_ingest_structure1f_transform_capture_trace(
    const ZorvaEngine *engine, int entry, const ZorvaV1TransformCapturePaths *paths,
    ZorvaV1TransformIngestReceipt *record);
