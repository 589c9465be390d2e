// Title D's loader's later call of the system card's CD read ($E009), from
// two simpler emulator traces than the coalesced one: a plain instrumented
// trace with the call's dispatch and return lines, bound to the raw Track
// 02 image and its stage-three manifest, and an instrumented CD trace in
// which the one raw sector read of that sector is found. Beside them, the
// final bind of a dynamic CD read capture to the start-up media receipt.
// Each operation clears its output first and leaves it clear when it
// answers 0; nothing is printed.
#pragma once
#include <cstdint>

#include "veskar/trace/veskar_v1_dynamic_cd_read.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"

struct VeskarV1LaterE009Sector {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t loader_sector;
    uint32_t e009_record;
    uint16_t manifest_record;
    uint64_t manifest_entry;
    uint16_t caller_pc;
    uint16_t return_pc;
    uint8_t sector_count;
    uint64_t e009_record_again;
    uint64_t raw_offset;   // record x 2,352
    uint64_t user_offset;
    uint64_t bytes;        // sector count x 2,048
    uint32_t hash;         // FNV-1a 32 of those sectors' user data
    uint32_t flags[3];
};

struct VeskarV1LaterE009RawSectorWitness {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t e009_record;
    uint32_t manifest_record;
    uint64_t manifest_entry;
    uint64_t witness_lba;
    uint64_t sector_bytes;  // 2,352
    uint32_t sector_hash;
    uint64_t span_bytes;    // 32
    uint32_t span_hash;
    uint32_t flag;
};

// A copy of the capture with its start-up media fields set (route bound,
// the receipt's bitmap range and count, bitmap bound, route mask and
// count): the capture bound and late, its 32-byte span in the image wholly
// outside the receipt's bitmap range. The range is the kind-4 bitmap
// route's first and last tile offsets and its count that route's tiles.
int veskar_v1_raw_loader_trace_final_bind(const VeskarV1DynamicCdReadCapture *capture,
                                          const VeskarV1StartupMediaReceipt *receipt,
                                          VeskarV1DynamicCdReadCapture *out);
int veskar_v1_raw_loader_trace_bind_later_e009_sector(const VeskarV1DynamicCdReadCapture *capture, const char *trace,
                                                      const uint8_t *track02, uint64_t length,
                                                      const char *track02_md5, VeskarV1LaterE009Sector *out);
int veskar_v1_raw_loader_trace_witness_later_e009_raw_sector(const VeskarV1LaterE009Sector *sector,
                                                             const char *trace, const uint8_t *track02,
                                                             uint64_t length, const char *track02_md5,
                                                             VeskarV1LaterE009RawSectorWitness *out);
