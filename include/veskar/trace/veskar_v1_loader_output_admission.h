// Title D's loader output record admitted: the manifest-bound initial-level
// hand-off, the hand-off artifact of a capture run and the game view's
// loader capture record must all tell of the same read of record 2,898 to
// 0x3800, and the level envelope's header must be what the disc's object
// boundary holds.
#pragma once
#include <cstdint>

#include "veskar/veskar_track02_trace.h"
#include "veskar/trace/veskar_v1_initial_level_handoff.h"

struct VeskarV1LoaderOutputAdmission {
    uint32_t flags[4];
    uint32_t reserved;
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t e009_record;
    uint16_t destination;
    uint64_t payload_bytes;
    uint32_t payload_hash;
    // The envelope's first twelve bytes, as the object boundary holds them.
    uint16_t width, height;
    uint32_t header_value;
    uint16_t header_word, kept_word;
    uint64_t envelope_offset, envelope_length;
    uint32_t level_hash;
    uint64_t post_offset, post_length;
    uint32_t post_hash;
};

// 1 with the admission filled; 0 with it cleared.
int veskar_v1_track02_loader_output_record_admit(const VeskarV1InitialLevelHandoff *handoff,
                                                 const VeskarV1Track02HandoffArtifact *artifact,
                                                 const VeskarV1Track02HandoffLoaderCapture *capture,
                                                 const VeskarV1Track02CaptureTargetPlan *plan, const char *trace_md5,
                                                 VeskarV1LoaderOutputAdmission *out);
