// A capture's trace of every write the game made to the VDC's I/O ports,
// and the proof that replaying it through a model of the port interface
// rebuilds the VRAM snapshot word for word.
#pragma once
#include <cstdint>

enum : uint32_t { VESKAR_VDC_IO_MAX_WRITES = 2097152 };

struct VeskarV1VdcIoWrite {
    uint32_t sequence;
    uint32_t timestamp;
    uint32_t logical_address;
    uint32_t physical_address;  // as written
    uint32_t physical_address24;
    uint16_t value;
    uint16_t writer_pc;
    uint32_t writer_physical_pc;
    uint8_t a, x, y;
};

struct VeskarV1VdcIoTrace {
    int32_t status;  // 0 not opened, 1 opened but refused or without writes, 2 complete
    char path[512];
    uint32_t boundary_found;
    uint32_t boundary_sequence;
    uint32_t boundary_timestamp;
    uint32_t record_count;
    VeskarV1VdcIoWrite *writes;  // owned; only after a successful load
    uint32_t write_count;
};

struct VeskarV1VramProof {
    uint32_t data_writes;
    uint32_t words_touched;
    uint32_t words_matching;
    uint32_t words_differing;
    uint32_t proven;
    uint32_t reserved;
};

// 1 when the whole file parses (status 2); 0 otherwise with the status
// saying how far it got. A boundary line is not required here.
int veskar_v1_mednafen_vdc_io_trace_parse_file(const char *path, VeskarV1VdcIoTrace *trace);
// The same, keeping the writes in a list allocated once for 2,097,152
// writes (0 when it cannot be had). Free with veskar_v1_mednafen_vdc_io_trace_free.
int veskar_v1_mednafen_vdc_io_trace_load_file(const char *path, VeskarV1VdcIoTrace *trace);
void veskar_v1_mednafen_vdc_io_trace_free(VeskarV1VdcIoTrace *trace);
// Replays a loaded trace, which must end with its boundary line, against
// the VRAM snapshot file (exactly 65,536 bytes). 1 proven: at least one word
// written and every written word equal to the snapshot's.
int veskar_v1_mednafen_vdc_io_verify_vram_snapshot(const VeskarV1VdcIoTrace *trace, const char *vram_path,
                                          VeskarV1VramProof *result);
