// The instrumented consumer trace of an emulator run of title D's disc (a
// five-line text: the source line, the loader's CD read, the dungeon and
// object consumers' windows and a checksum line), its conversion into a
// capture event log, and the capture artifact bundle stamped from a
// converted trace and a capture target plan.
//
// All three work on files only. Outputs are created exclusively (never over
// an existing file) and removed again on any failure after creation; the
// trace itself is never changed. Nothing is printed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct VeskarV1Track02CaptureTargetPlan;

enum : uint32_t {
    VESKAR_MEDNAFEN_TRACE_NOTHING = 0,
    VESKAR_MEDNAFEN_TRACE_REFUSED = 1,
    VESKAR_MEDNAFEN_TRACE_CONVERTED = 2,
    VESKAR_MEDNAFEN_TRACE_VALID = 3,
    VESKAR_MEDNAFEN_TRACE_LIMIT = 65536,  // largest trace file taken
    VESKAR_MEDNAFEN_TRACE_LINE = 320,     // a line's buffer, its ending zero included
};

struct VeskarV1MednafenTraceFacts {
    uint32_t loader_pc, loader_record, loader_destination;
    uint64_t loader_byte_count;
    uint32_t loader_payload_checksum;
    uint32_t dungeon_pc;
    uint64_t dungeon_payload_offset, dungeon_byte_count;
    uint32_t dungeon_window_checksum;
    uint32_t object_pc;
    uint64_t object_payload_offset, object_byte_count;
    uint32_t object_window_checksum;
    uint32_t consumer_trace_checksum;
};

struct VeskarV1MednafenTraceFileReceipt {
    uint32_t status;
    uint32_t trace_admitted;
    uint32_t trace_md5_bound;
    uint32_t event_log_written;
    uint32_t event_log_md5_bound;
    char trace_path[512];
    char trace_md5[33];
    char event_log_path[512];
    char event_log_md5[33];
};

struct VeskarV1MednafenTraceConversion {
    const char *trace_path;
    const char *expected_trace_md5;
    const char *event_log_path;
};

// One line of at most 319 characters into the 320-byte buffer, its trailing
// CR and LF removed; 0 at the end of the file.
int veskar_v1_mednafen_trace_read_line(FILE *stream, char *buffer);
// Each 1 when its pattern matches the whole line, the values then stored.
int veskar_v1_mednafen_trace_parse_loader(const char *line, VeskarV1MednafenTraceFacts *facts);
int veskar_v1_mednafen_trace_parse_dungeon(const char *line, VeskarV1MednafenTraceFacts *facts);
int veskar_v1_mednafen_trace_parse_object(const char *line, VeskarV1MednafenTraceFacts *facts);
int veskar_v1_mednafen_trace_parse_consumer_checksum(const char *line, VeskarV1MednafenTraceFacts *facts);
// The status (0, 1 or 3) of the file at path, with the facts as parsed and
// its MD5 in the 33-character buffer; an expected MD5 may be null.
uint32_t veskar_v1_mednafen_trace_inspect(const char *path, const char *expected_md5,
                                          VeskarV1MednafenTraceFacts *facts, char *md5_out);
// 0 only without a receipt; the outcome is in its status.
int veskar_v1_track02_mednafen_trace_inspect_file(const char *path, VeskarV1MednafenTraceFileReceipt *receipt);
int veskar_v1_track02_mednafen_trace_convert_file(const VeskarV1MednafenTraceConversion *request,
                                                  VeskarV1MednafenTraceFileReceipt *receipt);
// A new file, owner read and write only, that must not exist yet; null when
// it cannot be made (nothing is left behind).
FILE *veskar_v1_mednafen_trace_open_new(const char *path);
// 1 with the bundle's MD5 in the 33-character buffer, or 0 with it empty.
int veskar_v1_track02_mednafen_trace_stamp_handoff_envelope(const VeskarV1MednafenTraceFileReceipt *receipt,
                                                            const VeskarV1Track02CaptureTargetPlan *plan,
                                                            const char *path, char *md5_out);
