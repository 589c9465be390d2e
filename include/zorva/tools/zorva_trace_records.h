// What title E's engine keeps of the capture tools' trace admissions for its
// current level (zorva_trace_admissions.h): the sample-bank and script
// admissions, the dispatch evidence found in their raw traces and their
// consumption. One of each, replaced by each success, cleared with the
// level.
#pragma once
#include <cstdint>

struct ZorvaV1SalTraceAdmission {
    int32_t status;  // 0 none, 1 envelope refused, 2 identity mismatch, 3 admitted
    int32_t level;
    uint32_t raw_map_selector, map_attribute, sal_offset, sal_size;
    uint64_t sal_fnv1a64, map_fnv1a64;
    uint32_t proof[4];
    uint32_t raw_trace_bound;
    uint64_t raw_trace_fnv1a64, raw_trace_length;
    uint32_t selector_dispatch_pc, sal_read_pc, driver_output_pc;
    uint32_t fixed[2];  // 1, 0
};

struct ZorvaV1SalTraceConsumption {
    int32_t status;  // 0 none, 1 not in place, 2 the rebuilt target disagrees, 3 consumed
    int32_t level;
    uint32_t set[2];
    uint32_t raw_map_selector, map_attribute, sal_offset, sal_size;
    uint32_t selector_dispatch_pc, sal_read_pc, driver_output_pc;
    uint32_t consumed;
};

struct ZorvaV1SalDispatchEvidence {
    int32_t status;  // 1 the raw trace does not match, 2 lines missing or out of order, 3 proven
    int32_t level;
    uint32_t digest_matched;
    uint64_t raw_trace_fnv1a64, raw_trace_length;
    uint32_t found[3];
    uint64_t positions[3];
    uint32_t ordered;
    uint32_t fixed[2];  // 1, 0
};

struct ZorvaV1SlevTraceConsumption {
    int32_t status;
    int32_t level;
    uint32_t set[2];
    uint32_t entry_pc, task_body_pc, task_body_opcode, callback_or_write_pc;
    uint32_t callback_or_write_is_write;
};

struct ZorvaV1SlevTraceAdmission {
    int32_t status;  // 1 envelope refused, 2 identity mismatch, 3 admitted, 4 raw trace missing or not matching
    int32_t level;
    uint32_t proof[3];
    uint64_t source_fnv1a64;
    uint32_t first_opcode, primary_literal_address, auxiliary_literal_address;
    uint32_t raw_trace_bound;
    uint64_t raw_trace_fnv1a64, raw_trace_length;
    uint32_t entry_pc, task_body_pc, task_body_opcode, callback_or_write_pc;
    uint32_t callback_or_write_is_write;  // 1 "write", 0 "callback"
    uint32_t fixed[2];                    // 1, 0
    ZorvaV1SlevTraceConsumption consumption;
};

struct ZorvaV1SlevDispatchEvidence {
    int32_t status;
    int32_t level;
    uint32_t digest_matched;
    uint64_t raw_trace_fnv1a64, raw_trace_length;
    uint32_t found[3];
    uint64_t positions[3];
    uint32_t ordered;
    uint32_t literal_found[2];
    uint64_t literal_positions[2];
    uint32_t fixed[2];  // 1, 0
};

struct ZorvaTraceAdmissions {
    ZorvaV1SalTraceAdmission sal;
    ZorvaV1SalTraceConsumption sal_consumption;
    ZorvaV1SalDispatchEvidence sal_dispatch;
    ZorvaV1SlevTraceAdmission slev;
    ZorvaV1SlevDispatchEvidence slev_dispatch;
};
