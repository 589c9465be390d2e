// What title E's engine start made of its start-up assets, for the screens
// that decide what can be shown: the interface picture and face counters,
// the champion panel and HUD geometry of TK.BIN with a raw hit test, and
// the MENU.BPK receipts (source, program-code evidence, decode, upload
// plan, the no-draw host binding, the renderer hand-off), the palette
// trailer ("PALT") capture target for emulator runs, its correlation with
// the warning picture's palette and the admission of a PALT trace; and the
// current level's script and sound-effect receipts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/zorva_bpk.h"
#include "zorva/tools/zorva_capture_checks.h"

struct ZorvaEngine;

// How a disc file fared against the known-file table.
struct ZorvaSourceReceipt {
    char name[16];
    char expected_md5[33];
    uint32_t present, consulted, verified;
};

struct ZorvaStartupCounters {
    uint32_t surfaces_loaded, surfaces_expected, surfaces_fallback;
    uint32_t faces_loaded, faces_expected, faces_fallback;
};

enum : uint32_t { ZORVA_MENU_BPK_ROWS = 8, ZORVA_MENU_BPK_ROW_ID_BYTES = 48 };

// TK.BIN's program code checked against MENU.BPK (the checks belong to the
// capture tools).
struct ZorvaMenuBpkProgramEvidence {
    ZorvaSourceReceipt tk_bin;
    uint32_t taken, cross_verified, execution_verified, program_verified;
    uint32_t cleared[3];
    ZorvaV1Prs3CrossAssetReceipt cross;
    ZorvaV1Prs3ExecutionReceipt execution;
};

// A start-up presentation of MENU.BPK's first compressed surface, as the
// no-draw start-up builds it from the upload plan.
struct ZorvaMenuBpkNoDrawPresentation {
    int32_t surface_index;  // -1: no surface
    uint32_t error, ready, size;
    uint32_t data_start, data_size;
    uint64_t data_digest;
    uint32_t format_word, declared_size;
};

// One upload row as the no-draw start-up hands it over, with its own
// consistency words.
struct ZorvaMenuBpkNoDrawRow {
    uint32_t present, present_again;
    uint32_t entry_index, entry_index_again;
    uint32_t surface_class, surface_class_again;
    uint32_t kind, surface_bytes;
    uint32_t data_start, data_size;
    uint64_t data_digest;
    uint32_t stream_offset, stream_bytes, payload_start, payload_bytes;
    uint32_t stream_faults[2];
    uint32_t ready, ready_again;
    uint32_t blocking[2];
    uint32_t compressed;
};

struct ZorvaMenuBpkNoDrawHost {
    uint32_t bound;
    uint64_t identity, last_identity, digest;
    uint32_t entry_index;
    uint32_t row_words[2];  // the handed-over row's ready and compressed words
    uint32_t blocking[2], error;
    int32_t surface;
    uint8_t row_id[ZORVA_MENU_BPK_ROW_ID_BYTES];
};

struct ZorvaMenuBpkGroup {
    ZorvaSourceReceipt source;
    uint64_t digest;  // title E fingerprint of the file
    uint32_t prs3_execution;
    ZorvaMenuBpkProgramEvidence evidence;
    uint32_t decode_ready, decode_attempted;
    ZorvaBpkDecodeReceipt decode;
    uint32_t plan_ready;
    ZorvaBpkUploadPlan plan;
    ZorvaBpkUploadRow rows[ZORVA_MENU_BPK_ROWS];
    uint32_t row_count;
    ZorvaMenuBpkNoDrawHost host;
};

// One block of a PALT trace: present, its digest and size.
struct ZorvaPaltTraceBlock {
    uint32_t present;
    uint64_t digest, size;
};

struct ZorvaMenuBpkPaltAdmission {
    uint32_t status;  // 0 not tried, 1 not recognised, 2 identity, 3 digest, 4 verified, 5 recorded
    uint32_t flags[4];
    ZorvaPaltTraceBlock palt_memory, palette_state, vdp1_commands, raw_trace;
    uint32_t final_words[2];
};

struct ZorvaMenuBpkPaltAdmissionReceipt {
    uint32_t status;
    uint32_t flags[4];
    ZorvaPaltTraceBlock palt_memory, palette_state, vdp1_commands;
    uint32_t final_words[2];
};

struct ZorvaV1MenuBpkRendererHandoffReceipt {
    uint32_t status;        // zorva_v1_menu_bpk_renderer_handoff_status_name
    uint32_t prerequisite;  // zorva_v1_menu_bpk_prs3_prerequisite_status_name
    uint32_t decode_route, decode_attempted, renderer_ready, source_verified, surfaces_ready,
        trace_required, zero;
    uint32_t entries, surfaces, stored_complete, compressed_surfaces, stored_short;
    uint32_t plans_valid, plans_failed;
    int32_t first_failure_index;
    uint32_t first_failure_payload_start, first_failure_payload_bytes, first_failure_pixels;
    uint32_t palt_present;
    ZorvaBpkPaltReceipt palt;
};

struct ZorvaMenuBpkPaltCaptureTarget {
    uint32_t valid;
    char menu_bpk_name[16];
    char menu_bpk_md5[33];
    uint32_t trailer_offset, trailer_size, colour_count, palette_bytes;
    uint64_t palt_digest;
    uint32_t set_words[4];   // 1
    uint32_t zero_words[2];  // 0
};

struct ZorvaMenuBpkPaltCorrelation {
    uint32_t correlated;
    uint32_t menu_bpk_verified, warning_verified;
    ZorvaBpkPaltReceipt palt;
    uint32_t warning_palette_present;
    uint64_t warning_palette_digest;  // standard FNV-1a 64 of its 512 bytes
    uint32_t equal, different, equal_ignoring_bit15, different_ignoring_bit15,
        equal_only_ignoring_bit15, different_ignoring_bit15_again;
    uint32_t correlated_again, expected_pattern, zero;
};

// Counters and readiness; a null engine gives 0.
uint32_t zorva_v1_startup_surfaces_loaded_count(const ZorvaEngine *engine);
uint32_t zorva_v1_startup_surfaces_expected_count(const ZorvaEngine *engine);
uint32_t zorva_v1_startup_surfaces_fallback_count(const ZorvaEngine *engine);
uint32_t zorva_v1_startup_faces_loaded_count(const ZorvaEngine *engine);
uint32_t zorva_v1_startup_faces_expected_count(const ZorvaEngine *engine);
uint32_t zorva_v1_startup_faces_fallback_count(const ZorvaEngine *engine);
int zorva_v1_startup_surfaces_ready(const ZorvaEngine *engine);
int zorva_v1_startup_faces_ready(const ZorvaEngine *engine);
// Every roster champion (roster index = face index) has its 56 x 56 face.
int zorva_v1_startup_champion_face_bindings_ready(const ZorvaEngine *engine);

// Geometry copies: 0 / -1 for the panel tables, 1 / 0 for the HUD.
struct ZorvaPanelRect;
struct ZorvaHudLayoutEntry;
struct ZorvaHudRect;
int zorva_v1_champion_panel_geometry_ready(const ZorvaEngine *engine);
int zorva_v1_champion_panel_geometry(const ZorvaEngine *engine, ZorvaPanelRect *a,
                                     ZorvaPanelRect *b, ZorvaPanelRect *c);
int zorva_v1_hud_geometry_ready(const ZorvaEngine *engine);
int zorva_v1_hud_geometry(const ZorvaEngine *engine, ZorvaHudLayoutEntry *layout,
                          ZorvaHudRect *rects, int *layout_count, int *rect_count);
// The first HUD rectangle holding the point (right and bottom edges are
// outside): 1 with its index and its four 16-bit values; 0 otherwise.
int zorva_v1_hud_raw_hit_test(const ZorvaEngine *engine, int x, int y, int *index, int16_t rect[4]);

// MENU.BPK receipts.
int zorva_v1_menu_bpk_decode_receipt_ready(const ZorvaEngine *engine);
int zorva_v1_menu_bpk_source_receipt(const ZorvaEngine *engine, ZorvaSourceReceipt *out);
int zorva_v1_menu_bpk_prs3_execution_evidence_receipt(const ZorvaEngine *engine,
                                                      ZorvaMenuBpkProgramEvidence *out);
int zorva_v1_menu_bpk_decode_receipt(const ZorvaEngine *engine, ZorvaBpkDecodeReceipt *out);
// One surface of MENU.BPK decoded into the buffer when the file read again
// is the one the engine started with; -2 otherwise.
int zorva_v1_menu_bpk_decode_source_surface(const ZorvaEngine *engine, uint32_t entry,
                                            uint8_t *pixels, size_t capacity,
                                            ZorvaBpkSurfaceInfo *descriptor, size_t *size);
int zorva_v1_menu_bpk_upload_plan_receipt(const ZorvaEngine *engine, ZorvaBpkUploadPlan *out);
int zorva_v1_menu_bpk_upload_plan_rows(const ZorvaEngine *engine, ZorvaBpkUploadRow *rows,
                                       int capacity);
int zorva_v1_engine_set_menu_bpk_no_draw_host_receipt(ZorvaEngine *engine, uint64_t identity,
                                                      uint64_t digest,
                                                      const ZorvaMenuBpkNoDrawPresentation *p,
                                                      const ZorvaMenuBpkNoDrawRow *row);
int zorva_v1_engine_menu_bpk_no_draw_host_ready(const ZorvaEngine *engine, uint64_t identity,
                                                uint64_t digest);
int zorva_v1_engine_menu_bpk_no_draw_host_row_is_current(const ZorvaEngine *engine);
int zorva_v1_menu_bpk_renderer_handoff_receipt(const ZorvaEngine *engine,
                                               ZorvaV1MenuBpkRendererHandoffReceipt *out);
const char *zorva_v1_menu_bpk_renderer_handoff_status_name(int code);
const char *zorva_v1_menu_bpk_prs3_prerequisite_status_name(int code);
const char *zorva_v1_menu_bpk_prs3_prerequisite_message(int code);

// The PALT capture family.
int zorva_v1_engine_build_menu_bpk_palt_capture_target(const ZorvaEngine *engine,
                                                       ZorvaMenuBpkPaltCaptureTarget *out);
// Writes the target's key=value file through "<path>.tmp" and a rename: 1,
// or 0 with nothing left behind.
int zorva_v1_engine_write_menu_bpk_palt_capture_target(const ZorvaEngine *engine, const char *path,
                                                       ZorvaMenuBpkPaltCaptureTarget *out);
int zorva_v1_engine_menu_bpk_palt_warning_palette_correlation(const ZorvaEngine *engine,
                                                              ZorvaMenuBpkPaltCorrelation *out);
int zorva_v1_engine_admit_menu_bpk_palt_trace(ZorvaEngine *engine, const char *trace,
                                              size_t trace_length, const uint8_t *palt_memory,
                                              size_t palt_length, const uint8_t *palette_state,
                                              size_t palette_length, const uint8_t *vdp1_commands,
                                              size_t vdp1_length, const uint8_t *raw_trace,
                                              size_t raw_length, int record,
                                              ZorvaMenuBpkPaltAdmissionReceipt *out);

// The current level's receipts: a copy with a level loaded, else cleared
// with status 0 and level -1; 0, or -1 for a null output.
struct ZorvaScriptRuntimeReceipt;
struct ZorvaSoundLevelReceipt;
int zorva_v1_current_level_script_runtime_receipt(const ZorvaEngine *engine,
                                                  ZorvaScriptRuntimeReceipt *out);
int zorva_v1_current_level_sfx_runtime_receipt(const ZorvaEngine *engine,
                                               ZorvaSoundLevelReceipt *out);
