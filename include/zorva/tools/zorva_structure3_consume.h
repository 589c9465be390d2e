// A structure-3 capture that passed the host intake
// (zorva_structure3_capture.h) made into the running engine's runtime
// source (ZorvaEngine::capture_source), from which the render packet of
// zorva_structure3_route.h is built; the check that the captured VDP1
// snapshot holds together; the tie of that source to its owning level cell;
// the bind of a capture to a structure-1f entry's direct face with its VDP1
// material and lookup-texture decode; the launcher's intakes that feed all
// of it on its one engine; and three receipts that find the VDP1 register
// table, state route and state write routine in TK.BIN. Nothing in the
// program calls these yet.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_engine.h"
#include "zorva/tools/zorva_structure3_capture.h"
#include "zorva/tools/zorva_structure3_targets.h"
#include "zorva/tools/zorva_trace_admissions.h"
#include "zorva/formats/zorva_vdp1.h"

enum : uint32_t {
    ZORVA_TK_BIN_VDP1_STATE_WRITE_MIN_SIZE = 0x7D4C0,  // longer than 0x7D4BF bytes
};

// 1 when the capture became the runtime source; 0 leaves the old source
// as it was. `manifest` names the face, `bind` is the host intake's face
// binding of this capture.
int zorva_v1_engine_consume_structure3_capture(ZorvaEngine *engine,
                                               const ZorvaV1Structure3CaptureManifest *manifest,
                                               const ZorvaV1Structure3BindImport *bind,
                                               const ZorvaV1Structure3Capture *capture);
uint64_t zorva_v1_structure3_capture_bundle_fnv1a64(const ZorvaV1Structure3Capture *capture);
// 512 KiB of VDP1 VRAM, one 32-byte textured command found exactly once in
// it (at a multiple of 8) and the texture span equal to VRAM at the
// command's source.
int zorva_v1_structure3_capture_vdp1_snapshot_ready(const ZorvaV1Structure3Capture *capture);
// 1 with *destination a new buffer of 1 to 0x7FFFFFFF bytes holding the
// bytes; 0 with nothing allocated.
int zorva_v1_copy_structure3_capture_span(uint8_t **destination, uint32_t *destination_size,
                                          const uint8_t *bytes, uint64_t length);

struct ZorvaV1Structure3RawConsumeReceipt {
    uint32_t source_matched, set, manifest_parsed, raw_read_complete, bound, consume_attempted;
    int32_t consumed;
};
// The raw host intake on the engine's level (source verified), then the
// consumption; the lanes are released before it returns.
int zorva_v1_engine_consume_structure3_raw_capture_manifest(
    ZorvaEngine *engine, const char *manifest_text, size_t manifest_length,
    const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3RawConsumeReceipt *receipt);

struct ZorvaV1Structure3CorrelationReceipt {
    uint32_t source_matched, pending, correlated, correlated_again;
};
// 1 when the runtime source (marked pending) is tied to the target's cell.
int zorva_v1_engine_bind_structure1a_structure3_runtime_correlation(
    ZorvaEngine *engine, const ZorvaV1Structure1aStructure3CaptureTarget *target,
    ZorvaV1Structure3CorrelationReceipt *receipt);
int zorva_v1_structure1a_structure3_capture_target_equal(
    const ZorvaV1Structure1aStructure3CaptureTarget *a,
    const ZorvaV1Structure1aStructure3CaptureTarget *b);

struct ZorvaV1Structure1fDirectFaceRawBind {
    int32_t status;  // 1 manifest or target, 2 capture flags, 3 face identity, 4 bound
    int32_t result;
    int32_t entry;
    ZorvaV1DirectFaceManifestReceipt manifest;
    uint32_t target_built, capture_complete, identity_matched;
};
struct ZorvaV1Structure1fVdp1MaterialBind {
    int32_t status;  // 1 raw bind, 2 render packet, 3 VRAM receipts, 4 bound
    int32_t result;
    ZorvaV1Structure1fDirectFaceRawBind raw;
    uint32_t packet_ready, spans_identical, vram_window_ok, command_vram_ok;
    uint64_t texture_fnv1a64, palette_fnv1a64;
};
struct ZorvaV1Structure1fVdp1LookupDecode {
    int32_t result;
    ZorvaV1Structure1fVdp1MaterialBind material;
    ZorvaVdp1LookupDecodeReceipt decode;
    uint32_t colour_codes_checked, colour_codes_match;
};
int zorva_v1_engine_bind_structure1f_direct_face_raw_capture(
    const ZorvaEngine *engine, int entry, const char *manifest_text, size_t manifest_length,
    const ZorvaV1Structure3RawHostReceipt *raw, ZorvaV1Structure1fDirectFaceRawBind *bind);
int zorva_v1_engine_bind_structure1f_vdp1_material_capture(
    const ZorvaEngine *engine, int entry, const char *manifest_text, size_t manifest_length,
    const ZorvaV1Structure3RawHostReceipt *raw, ZorvaV1Structure1fVdp1MaterialBind *material);
// The texture through the mode-1 lookup table into `pixels` (one colour
// code a pixel); with expected codes, whether the table's sixteen codes
// are those.
int zorva_v1_engine_decode_structure1f_vdp1_lookup_texture(
    const ZorvaEngine *engine, int entry, const char *manifest_text, size_t manifest_length,
    const ZorvaV1Structure3RawHostReceipt *raw, uint16_t *pixels, size_t pixel_count,
    const uint16_t *expected_codes, size_t expected_count,
    ZorvaV1Structure1fVdp1LookupDecode *decode);

// TK.BIN, as each receipt found it.
struct ZorvaV1TkBinReceiptHead {
    ZorvaSourceReceipt source;
    uint32_t read;
    uint64_t size, fnv1a64;  // the tools digest
};
struct ZorvaV1TkBinVdp1RegisterTableReceipt {
    ZorvaV1TkBinReceiptHead head;
    int32_t first_offset;  // -1 when none
    uint32_t occurrences, found, found_once, valid;
};
struct ZorvaV1TkBinVdp1StateRouteReceipt {
    ZorvaV1TkBinReceiptHead head;
    int32_t pool_offset;  // -1 when none
    uint32_t pool_occurrences, loads, register_loads, vram_base_loads;
    int32_t first_load, last_load;  // -1 when none
    uint32_t valid;
};
struct ZorvaV1TkBinVdp1StateWriteReceipt {
    ZorvaV1TkBinReceiptHead head;
    uint32_t offsets[5];  // 0x7D3C0, 0x7D498, 0x7D4BC, 0x7D3E8, 0x7D3EA
    uint32_t long_enough, code_words, writes[4], vram_base, valid;
};
int zorva_v1_engine_tk_bin_vdp1_register_table_receipt(const ZorvaEngine *engine,
                                                       ZorvaV1TkBinVdp1RegisterTableReceipt *out);
int zorva_v1_engine_tk_bin_vdp1_state_route_receipt(const ZorvaEngine *engine,
                                                    ZorvaV1TkBinVdp1StateRouteReceipt *out);
int zorva_v1_engine_tk_bin_vdp1_state_write_receipt(const ZorvaEngine *engine,
                                                    ZorvaV1TkBinVdp1StateWriteReceipt *out);

// The launcher's intakes on its one engine: 1, 0, or -1 without a record.
int zorva_v1_launcher_startup_structure3_capture_intake(const char *manifest_text,
                                                        size_t manifest_length,
                                                        const ZorvaV1Structure3Capture *capture,
                                                        ZorvaV1Structure3HostReceipt *receipt);
// The lanes read are released before it returns (the flags stay), on
// every path.
int zorva_v1_launcher_startup_structure3_raw_capture_intake(
    const char *manifest_text, size_t manifest_length,
    const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1Structure3RawHostReceipt *receipt);

struct ZorvaV1LauncherDirectFaceIntake {
    int32_t result;
    ZorvaV1DirectFaceManifestReceipt manifest;
    ZorvaV1TkBinVdp1StateWriteReceipt state_write;
    uint32_t manifest_matched, state_write_valid;
    // The raw form: its lanes are released before it returns.
    uint32_t raw_intake, consumed;
    ZorvaV1Structure3RawHostReceipt raw;
    ZorvaV1Structure1fVdp1MaterialBind material;
};
int zorva_v1_launcher_dgn_direct_face_capture_intake(int entry, const char *manifest_text,
                                                     size_t manifest_length,
                                                     ZorvaV1LauncherDirectFaceIntake *intake);
int zorva_v1_launcher_dgn_direct_face_raw_capture_intake(
    int entry, const char *manifest_text, size_t manifest_length, const char *structure3_text,
    size_t structure3_length, const char *const lane_paths[ZORVA_STRUCTURE3_LANES],
    const ZorvaV1Structure3ProducerAttestation *attestation,
    ZorvaV1LauncherDirectFaceIntake *intake);
