// The captured CD FIFO sidecar of one SCSI read (READ(6) of LBA 4,859,
// one sector) bound to a hand-off artifact, and the check that a binding
// still belongs to the same artifact, trace and lifecycle.
#pragma once
#include <cstdint>

#include "veskar/veskar_track02_trace.h"

struct VeskarV1G8FifoSidecarCapture {
    uint32_t ok;
    char capture_name[33];
    char recorded_name[33];
    uint32_t file_size;
    uint32_t file_flag;  // 1
    uint32_t file_identity;
    uint32_t sector_count;  // 8
    uint32_t lba;           // 4,859
    uint32_t count;         // 4
    uint32_t frame_offset;  // at most 2,351
    uint32_t window_value;
    uint32_t fingerprint;
    uint32_t window_value_b, window_value_c;  // the window value twice more
    uint32_t window_flag;                     // 1
    uint32_t frame_offset_b;
    uint32_t window_flag_b;  // 1
    uint32_t sequence_window_identity;
    uint16_t value_14400;
    uint32_t physical_address;  // 0x1F1840
    uint8_t bytes[4];           // 32, 255, 4, 8
    uint8_t byte_one;           // 1
    uint8_t cdb[6];             // 08 00 12 FB 01 00
    uint32_t lba_b;
    uint32_t command_identity;
    uint16_t window_word_a, window_word_b, window_word_c;
    uint32_t physical_a, physical_b;  // inside the CD FIFO window 0x1F0000-0x1F7FFF
    uint8_t final_byte;
};

struct VeskarV1G8FifoCaptureBinding {
    uint32_t status;  // 0, 1 rejected, 2 bound
    uint32_t flags[5];
    uint32_t lifecycle;
    uint32_t sector_count, lba, count;
    uint32_t window_value, fingerprint;
    uint32_t plan_identity;
    uint32_t frame_offset;
    uint32_t window_value_b, window_value_c, window_flag, frame_offset_b, window_flag_b;
    uint32_t sequence_window_identity;
    uint16_t value_14400;
    uint32_t physical_address;
    uint8_t bytes[4];
    uint8_t byte_one;
    uint8_t cdb[6];
    uint32_t lba_b;
    uint32_t command_identity;
    uint16_t window_word_a, window_word_b;
    uint32_t physical_a;
    uint16_t window_word_c;
    uint32_t physical_b;
    uint8_t final_byte;
    char capture_name[33];
    char recorded_name[33];
    uint32_t file_size, file_flag;
    uint32_t file_identity;
    char trace_md5[33];
    char artifact_md5[33];
};

// 0 only without an output; otherwise 1 with status 2 (bound) or 1.
int veskar_v1_track02_g8_fifo_capture_binding_bind(const VeskarV1G8FifoSidecarCapture *capture,
                                                   const VeskarV1Track02HandoffArtifact *artifact,
                                                   const char *trace_md5, uint32_t lifecycle,
                                                   VeskarV1G8FifoCaptureBinding *out);
int veskar_v1_track02_g8_fifo_capture_binding_matches_lifecycle(const VeskarV1G8FifoCaptureBinding *binding,
                                                                const VeskarV1Track02HandoffArtifact *artifact,
                                                                const char *trace_md5, uint32_t lifecycle);
// The four identities of a capture (the binding's twins use the same
// formulas over its copies).
uint32_t sidecar_sequence_window_identity(const VeskarV1G8FifoSidecarCapture *capture);
uint32_t sidecar_capture_fingerprint(const VeskarV1G8FifoSidecarCapture *capture);
uint32_t sidecar_capture_file_identity(const VeskarV1G8FifoSidecarCapture *capture);
uint32_t sidecar_capture_cdb_identity(const VeskarV1G8FifoSidecarCapture *capture);
uint32_t binding_sequence_window_identity(const VeskarV1G8FifoCaptureBinding *binding);
uint32_t binding_capture_fingerprint(const VeskarV1G8FifoCaptureBinding *binding);
uint32_t binding_capture_file_identity(const VeskarV1G8FifoCaptureBinding *binding);
uint32_t binding_capture_cdb_identity(const VeskarV1G8FifoCaptureBinding *binding);
