// Title E's SH-2 trace texts of one PRS3 expansion, as an emulator run
// records them while TK.BIN's routine expands a stream of MENU.BPK: the
// keyed line reader every capture text of the tools goes through, the
// capture trace (first opcode to capture completion), the transfer trace
// (one literal byte copied) and the zero-side observation (the two bytes of
// one match token). Each is tied to the player's MENU.BPK and TK.BIN by
// their tools digests, the archive entry's stream plan and the instruction
// offsets TK.BIN's routine check records. Nothing here prints.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads one "key=value" line at *cursor of a NUL-terminated text: the key
// must stand exactly there, the value is hexadecimal (an optional "0x" or
// "0X", digits of either case, at most 64 bits) and the line feed follows
// the last digit directly. No sign and no blanks: a blank would let the
// read run across the line feed into the next line's value. 1 with the
// value stored and the cursor past the line feed; 0 with nothing changed.
int read_u64(const char **cursor, const char *key, uint64_t *value);

struct ZorvaV1Prs3CaptureTraceSchema {
    uint32_t valid, evaluated, reserved0, reserved1;
    uint64_t menu_bpk_fnv1a64, tk_bin_fnv1a64;
    uint32_t entry_index, stream_offset, stream_size, expected_output_bytes;
    uint32_t first_opcode_pc, last_opcode_pc;
    uint64_t opcode_first_sequence, opcode_last_sequence;
    uint64_t payload_first_read_sequence, payload_last_read_sequence;
    uint64_t decoder_return_sequence, capture_completion_sequence;
    uint32_t opcode_fetch_count, payload_read_bytes, output_write_bytes, reserved2;
    uint64_t output_fnv1a64;
};

struct ZorvaV1Prs3CaptureTraceBind {
    uint32_t verdict, computed, menu_bpk_digest, tk_bin_digest, stream, verdict_again, reserved;
};

struct ZorvaV1Prs3Sh2TransferTrace {
    uint32_t valid, reserved0;
    uint64_t menu_bpk_fnv1a64, tk_bin_fnv1a64;
    uint32_t entry_index, stream_offset, stream_size, expected_output_bytes;
    uint32_t payload_byte_offset;
    uint32_t control_test_instruction_offset, zero_branch_instruction_offset;
    uint32_t fallthrough_counter_decrement_offset;
    uint32_t observed_control_low_bit, observed_zero_branch_taken;
    uint32_t input_instruction_offset, output_instruction_offset;
    uint64_t input_read_sequence, output_write_sequence;
    uint32_t output_byte_offset, input_byte, output_byte, reserved1;
};

struct ZorvaV1Prs3Sh2TransferBind {
    uint32_t computed, one[2];
    uint32_t stream, instruction, control_path, payload_byte, verdict;
    uint32_t reserved[3];
};

// Filled by the caller: no text form of it exists.
struct ZorvaV1Prs3Sh2ZeroSideTrace {
    uint64_t menu_bpk_fnv1a64, tk_bin_fnv1a64;
    uint32_t entry_index, stream_offset, stream_size, expected_output_bytes;
    uint32_t first_payload_byte_offset, second_payload_byte_offset;
    uint32_t zero_branch_instruction_offset;
    uint32_t counter_decrement_instruction_offset, counter_decrement_instruction_offset_again;
    uint32_t first_input_instruction_offset, second_input_instruction_offset;
    uint32_t reserved;
    uint64_t first_input_read_sequence, second_input_read_sequence;
    uint32_t first_input_byte, second_input_byte, merged_control_value;
};

struct ZorvaV1Prs3Sh2ZeroSideBind {
    uint32_t computed, one;
    uint32_t stream, tk_bin_words, second_byte, verdict;
    uint32_t reserved[3];
};

// 1 when the text (NUL-terminated; length gates the header only) is a
// whole capture trace whose events come in order; 0 otherwise, with the
// fields read before the fault kept and valid 0.
int zorva_v1_prs3_capture_trace_schema_parse(const char *text, size_t length,
                                             ZorvaV1Prs3CaptureTraceSchema *schema);
// The verdict: both files' digests and the entry's stream plan agree with
// a valid trace. The record is cleared when the binding cannot run.
int zorva_v1_prs3_capture_trace_schema_bind_assets(const ZorvaV1Prs3CaptureTraceSchema *schema,
                                                   const uint8_t *menu_bpk, size_t bpk_size,
                                                   const uint8_t *tk_bin, size_t tk_size,
                                                   ZorvaV1Prs3CaptureTraceBind *bind);
// The verdict: the text parses (then the trace is copied out) and binds to
// the files, the literal byte having passed the routine's literal path.
int zorva_v1_prs3_sh2_transfer_trace_parse_and_bind(const char *text, size_t length,
                                                    const uint8_t *menu_bpk, size_t bpk_size,
                                                    const uint8_t *tk_bin, size_t tk_size,
                                                    int enable, ZorvaV1Prs3Sh2TransferTrace *trace,
                                                    ZorvaV1Prs3Sh2TransferBind *bind);
// The verdict: the two bytes were read by the routine's match path from
// the stream, and the merged value is the ring offset they make.
int zorva_v1_prs3_sh2_zero_side_trace_bind(const ZorvaV1Prs3Sh2ZeroSideTrace *observation,
                                           const uint8_t *menu_bpk, size_t bpk_size,
                                           const uint8_t *tk_bin, size_t tk_size, int enable,
                                           ZorvaV1Prs3Sh2ZeroSideBind *bind);

// Shared with the other capture texts of the PRS3 tools: one key's place in
// a record. Width 4 or 8 stores the value there (a 4-byte key refuses a
// value above 0xFFFFFFFF); width 0 is a key that must read 1 and is kept
// nowhere. Reads the keys in order; 0 at the first fault, with the
// fields read before it stored.
struct ZorvaV1Prs3TraceKey {
    const char *key;
    uint32_t offset;
    uint32_t width;
};
int zorva_v1_prs3_read_trace_keys(const char **cursor, const ZorvaV1Prs3TraceKey *keys,
                                  size_t count, void *record);
