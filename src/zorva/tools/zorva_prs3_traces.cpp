/*
 * Parses the text traces of a PRS3 decode and checks them against the two assets they name. A text
 * is a fixed header followed by key lines in a fixed order; a key table maps the lines to record
 * fields and read_u64 takes them one by one. Binding then compares both asset digests, the
 * archive's stream plan and, for the instruction-level traces, a receipt obtained from the tk bin.
 * Results are cleared before any check, so refused input leaves a verdict of 0.
 */
#include "zorva/tools/zorva_prs3_traces.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "shared/media/containers/zorva_bpk.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The stringised field name is the key text, so renaming a struct field changes what the parser
// accepts. CHECK rows have width 0: the value must be 1 and is not stored.
#define KEY32(T, f) {#f "=", (uint32_t)offsetof(T, f), 4}
#define KEY64(T, f) {#f "=", (uint32_t)offsetof(T, f), 8}
#define CHECK(name) {name "=", 0, 0}

// Row order is line order, so a missing, extra or swapped line fails the parse.
const ZorvaV1Prs3TraceKey kCaptureTraceKeys[] = {
    KEY64(ZorvaV1Prs3CaptureTraceSchema, menu_bpk_fnv1a64),
    KEY64(ZorvaV1Prs3CaptureTraceSchema, tk_bin_fnv1a64),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, entry_index),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, stream_offset),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, stream_size),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, expected_output_bytes),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, first_opcode_pc),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, last_opcode_pc),
    KEY64(ZorvaV1Prs3CaptureTraceSchema, opcode_first_sequence),
    KEY64(ZorvaV1Prs3CaptureTraceSchema, opcode_last_sequence),
    KEY64(ZorvaV1Prs3CaptureTraceSchema, payload_first_read_sequence),
    KEY64(ZorvaV1Prs3CaptureTraceSchema, payload_last_read_sequence),
    KEY64(ZorvaV1Prs3CaptureTraceSchema, decoder_return_sequence),
    KEY64(ZorvaV1Prs3CaptureTraceSchema, capture_completion_sequence),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, opcode_fetch_count),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, payload_read_bytes),
    KEY32(ZorvaV1Prs3CaptureTraceSchema, output_write_bytes),
    KEY64(ZorvaV1Prs3CaptureTraceSchema, output_fnv1a64),
    CHECK("decoder_returned_success"),
    CHECK("capture_complete"),
};

const ZorvaV1Prs3TraceKey kTransferTraceKeys[] = {
    KEY64(ZorvaV1Prs3Sh2TransferTrace, menu_bpk_fnv1a64),
    KEY64(ZorvaV1Prs3Sh2TransferTrace, tk_bin_fnv1a64),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, entry_index),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, stream_offset),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, stream_size),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, expected_output_bytes),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, payload_byte_offset),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, control_test_instruction_offset),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, zero_branch_instruction_offset),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, fallthrough_counter_decrement_offset),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, observed_control_low_bit),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, observed_zero_branch_taken),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, input_instruction_offset),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, output_instruction_offset),
    KEY64(ZorvaV1Prs3Sh2TransferTrace, input_read_sequence),
    KEY64(ZorvaV1Prs3Sh2TransferTrace, output_write_sequence),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, output_byte_offset),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, input_byte),
    KEY32(ZorvaV1Prs3Sh2TransferTrace, output_byte),
};

#undef KEY32
#undef KEY64
#undef CHECK

constexpr char kCaptureTraceHeader[] = "ZORVA_PRS3_SH2_TRACE_V1\n";
constexpr char kTransferTraceHeader[] = "ZORVA_PRS3_SH2_TRANSFER_TRACE_V1\n";

// The entry's stream plan, when it succeeds.
bool plan_of(const uint8_t *bpk, size_t size, uint32_t entry, ZorvaBpkPrs3StreamPlan *plan) {
    return zorva_v1_bpk_archive_prs3_stream_plan(bpk, size, entry, plan) == 0;
}

bool plan_matches(const ZorvaBpkPrs3StreamPlan &plan, uint32_t offset, uint32_t size,
                  uint32_t output) {
    return plan.stream_offset == offset && plan.stream_bytes == size && plan.output_size == output;
}

// The archive byte at the plan's input offset + `at`, when it lies inside
// both the stream and the file.
bool stream_byte(const uint8_t *bpk, size_t size, const ZorvaBpkPrs3StreamPlan &plan, uint32_t at,
                 uint32_t *out) {
    // Added in 64 bits, so 0xFFFFFFF0 + 0x20 gives 0x100000010 rather than wrapping to 0x10.
    const uint64_t pos = (uint64_t)plan.stream_offset + at;
    if (at >= plan.stream_bytes || pos >= size) return false;
    *out = bpk[pos];
    return true;
}

bool tk_bytes_at(const uint8_t *tk, size_t size, uint32_t at, uint8_t hi, uint8_t lo) {
    // In 32 bits an offset of 0xFFFFFFFF plus 2 would wrap to 1 and pass the size test.
    return (uint64_t)at + 2 <= size && tk[at] == hi && tk[at + 1] == lo;
}

}  // namespace

// The cursor and value change only when the whole line is accepted. The text must be
// NUL-terminated: no length is passed, and the scan stops at the first character that does not
// fit.
int read_u64(const char **cursor, const char *key, uint64_t *value) {
    if (!cursor || !*cursor || !key || !value) return 0;
    const char *p = *cursor;
    const size_t n = std::strlen(key);
    if (std::strncmp(p, key, n) != 0) return 0;
    p += n;
    // "%llx" takes a "0x" prefix only with a digit behind it; a bare "0x"
    // reads as 0 followed by an 'x', which is no line feed.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_digit(p[2]) >= 0) p += 2;
    uint64_t v = 0;
    const char *digits = p;
    for (int d; (d = hex_digit(*p)) >= 0; ++p) {
        // Another shift would push out a used top nibble. Sixteen F digits pass and a seventeenth
        // fails, while leading zeros may go on without limit.
        if (v >> 60) return 0;  // more than 64 bits
        v = v << 4 | (uint64_t)d;
    }
    if (p == digits || *p != '\n') return 0;
    *value = v;
    *cursor = p + 1;
    return 1;
}

// On failure the fields read so far stay written and the cursor stays moved, so the record counts
// only when the result is 1.
int zorva_v1_prs3_read_trace_keys(const char **cursor, const ZorvaV1Prs3TraceKey *keys,
                                  size_t count, void *record) {
    if (!cursor || !keys || !record) return 0;
    auto *bytes = static_cast<uint8_t *>(record);
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        if (!read_u64(cursor, keys[i].key, &v)) return 0;
        // Without this, 0x100000005 would be cut to 5 by the 32-bit cast below.
        if (keys[i].width != 8 && v > 0xFFFFFFFFu) return 0;
        if (keys[i].width == 0) {
            if (v != 1) return 0;
        } else if (keys[i].width == 4) {
            const uint32_t w = (uint32_t)v;
            std::memcpy(bytes + keys[i].offset, &w, sizeof w);
        } else {
            std::memcpy(bytes + keys[i].offset, &v, sizeof v);
        }
    }
    return 1;
}

// Parses straight into the caller's schema: after a failure some fields may be filled, but valid
// and evaluated are 0. The length guards the header compare alone, and the key lines rely on a
// terminating NUL.
int zorva_v1_prs3_capture_trace_schema_parse(const char *text, size_t length,
                                             ZorvaV1Prs3CaptureTraceSchema *schema) {
    if (!schema) return 0;
    *schema = ZorvaV1Prs3CaptureTraceSchema{};
    const size_t header = sizeof kCaptureTraceHeader - 1;
    if (!text || length < header || std::memcmp(text, kCaptureTraceHeader, header) != 0) return 0;
    const char *p = text + header;
    if (!zorva_v1_prs3_read_trace_keys(&p, kCaptureTraceKeys, std::size(kCaptureTraceKeys),
                                       schema))
        return 0;
    const ZorvaV1Prs3CaptureTraceSchema &s = *schema;
    // A single fetch is both first and last, so its sequences must be equal. A count of 0 takes
    // the other case and is refused by the nonzero test below.
    const bool opcode_order = s.opcode_fetch_count == 1
                                  ? s.opcode_first_sequence == s.opcode_last_sequence
                                  : s.opcode_first_sequence < s.opcode_last_sequence;
    // The text must end after the last key, and the events must be in a possible order. Opcodes
    // from 10 to 40, payload reads from 12 to 38, return at 41 and completion at 42 pass; a return
    // at 40 fails.
    const bool ok =
        *p == '\0' && s.menu_bpk_fnv1a64 && s.tk_bin_fnv1a64 && s.stream_size &&
        s.expected_output_bytes && s.first_opcode_pc && s.last_opcode_pc && s.opcode_fetch_count &&
        s.payload_read_bytes && opcode_order &&
        s.payload_first_read_sequence >= s.opcode_first_sequence &&
        s.payload_last_read_sequence >= s.payload_first_read_sequence &&
        s.decoder_return_sequence > s.payload_last_read_sequence &&
        s.decoder_return_sequence > s.opcode_last_sequence &&
        s.capture_completion_sequence > s.decoder_return_sequence &&
        s.stream_size >= s.payload_read_bytes && s.expected_output_bytes == s.output_write_bytes &&
        s.output_fnv1a64;
    if (!ok) return 0;
    schema->valid = schema->evaluated = 1;
    return 1;
}

// With computed 1 and verdict 0 the comparison ran and something differed; with computed 0 the
// schema was not valid or an asset was null or empty.
int zorva_v1_prs3_capture_trace_schema_bind_assets(const ZorvaV1Prs3CaptureTraceSchema *schema,
                                                   const uint8_t *menu_bpk, size_t bpk_size,
                                                   const uint8_t *tk_bin, size_t tk_size,
                                                   ZorvaV1Prs3CaptureTraceBind *bind) {
    if (!bind) return 0;
    *bind = ZorvaV1Prs3CaptureTraceBind{};
    if (!schema || !schema->valid || !menu_bpk || !bpk_size || !tk_bin || !tk_size) return 0;
    const ZorvaV1Prs3CaptureTraceSchema &s = *schema;
    ZorvaV1Prs3CaptureTraceBind b{};
    b.computed = 1;
    b.menu_bpk_digest = zorva_v1_tools_fnv1a64(menu_bpk, bpk_size) == s.menu_bpk_fnv1a64;
    b.tk_bin_digest = zorva_v1_tools_fnv1a64(tk_bin, tk_size) == s.tk_bin_fnv1a64;
    ZorvaBpkPrs3StreamPlan plan;
    // plan starts uninitialised, so the && must keep it from being read when plan_of fails.
    b.stream = plan_of(menu_bpk, bpk_size, s.entry_index, &plan) &&
               plan_matches(plan, s.stream_offset, s.stream_size, s.expected_output_bytes);
    b.verdict = b.verdict_again = b.menu_bpk_digest && b.tk_bin_digest && b.stream;
    *bind = b;
    return (int)b.verdict;
}

// trace is filled once the text passes its own checks, even if the assets then fail to bind. A
// return of 0 with trace->valid set is therefore a binding failure, not a parse failure.
int zorva_v1_prs3_sh2_transfer_trace_parse_and_bind(const char *text, size_t length,
                                                    const uint8_t *menu_bpk, size_t bpk_size,
                                                    const uint8_t *tk_bin, size_t tk_size,
                                                    int enable, ZorvaV1Prs3Sh2TransferTrace *trace,
                                                    ZorvaV1Prs3Sh2TransferBind *bind) {
    if (trace) *trace = ZorvaV1Prs3Sh2TransferTrace{};
    if (!bind) return 0;
    *bind = ZorvaV1Prs3Sh2TransferBind{};
    const size_t header = sizeof kTransferTraceHeader - 1;
    if (!trace || !text || length < header || std::memcmp(text, kTransferTraceHeader, header) != 0)
        return 0;
    ZorvaV1Prs3Sh2TransferTrace t{};
    const char *p = text + header;
    if (!zorva_v1_prs3_read_trace_keys(&p, kTransferTraceKeys, std::size(kTransferTraceKeys), &t))
        return 0;
    // Bytes and flags come in 32-bit fields, so 0xFF passes as a byte and 0x100 does not. The
    // input read must precede the output write.
    if (*p != '\0' || t.input_byte > 0xFF || t.output_byte > 0xFF ||
        t.observed_control_low_bit > 1 || t.observed_zero_branch_taken > 1 ||
        t.input_read_sequence >= t.output_write_sequence ||
        t.output_byte_offset >= t.expected_output_bytes)
        return 0;
    t.valid = 1;
    *trace = t;

    ZorvaV1Prs3Sh2TransferBind b{};
    b.computed = 1;
    ZorvaBpkPrs3StreamPlan plan;
    ZorvaV1Prs3ExecutionReceipt receipt;
    // When one of these gates fails, computed is set and the other flags stay 0. Past them, plan
    // and receipt both come from successful calls.
    if (!menu_bpk || !tk_bin || !enable || !t.menu_bpk_fnv1a64 || !t.tk_bin_fnv1a64 ||
        zorva_v1_tools_fnv1a64(menu_bpk, bpk_size) != t.menu_bpk_fnv1a64 ||
        zorva_v1_tools_fnv1a64(tk_bin, tk_size) != t.tk_bin_fnv1a64 ||
        !plan_of(menu_bpk, bpk_size, t.entry_index, &plan) ||
        zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(tk_bin, tk_size, 1, &receipt) != 1) {
        *bind = b;
        return 0;
    }
    b.one[0] = b.one[1] = 1;
    b.stream = plan_matches(plan, t.stream_offset, t.stream_size, t.expected_output_bytes);
    b.instruction = t.input_instruction_offset == receipt.word_offsets[1] &&
                    t.output_instruction_offset == receipt.word_offsets[2];
    // This is the path where the control bit is 1 and the zero branch is not taken, so execution
    // falls through to the counter decrement.
    b.control_path = t.control_test_instruction_offset == receipt.control_test_offset &&
                     t.zero_branch_instruction_offset == receipt.control_branch_offset &&
                     t.fallthrough_counter_decrement_offset ==
                         (uint32_t)receipt.counter_constants[0] &&
                     t.observed_control_low_bit == 1 && t.observed_zero_branch_taken == 0;
    uint32_t byte = 0;
    // b.stream is required here, which is how it reaches the verdict below.
    b.payload_byte = b.stream && stream_byte(menu_bpk, bpk_size, plan, t.payload_byte_offset, &byte) &&
                     byte == t.input_byte;
    b.verdict = t.input_byte == t.output_byte && b.instruction && b.control_path && b.payload_byte;
    *bind = b;
    return (int)b.verdict;
}

// Covers the taken side of the zero branch, from an observation already in a struct. Unlike the
// transfer binder, it leaves computed at 0 when a digest, the plan or the receipt fails.
int zorva_v1_prs3_sh2_zero_side_trace_bind(const ZorvaV1Prs3Sh2ZeroSideTrace *observation,
                                           const uint8_t *menu_bpk, size_t bpk_size,
                                           const uint8_t *tk_bin, size_t tk_size, int enable,
                                           ZorvaV1Prs3Sh2ZeroSideBind *bind) {
    if (!bind) return 0;
    *bind = ZorvaV1Prs3Sh2ZeroSideBind{};
    if (!observation || !menu_bpk || !tk_bin || !enable) return 0;
    const ZorvaV1Prs3Sh2ZeroSideTrace &o = *observation;
    ZorvaBpkPrs3StreamPlan plan;
    ZorvaV1Prs3ExecutionReceipt receipt;
    if (o.first_input_byte > 0xFF || o.second_input_byte > 0xFF ||
        o.first_input_read_sequence >= o.second_input_read_sequence ||
        zorva_v1_tools_fnv1a64(menu_bpk, bpk_size) != o.menu_bpk_fnv1a64 ||
        zorva_v1_tools_fnv1a64(tk_bin, tk_size) != o.tk_bin_fnv1a64 ||
        !plan_of(menu_bpk, bpk_size, o.entry_index, &plan) ||
        zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(tk_bin, tk_size, 1, &receipt) != 1)
        return 0;
    ZorvaV1Prs3Sh2ZeroSideBind b{};
    b.computed = b.one = 1;
    b.stream = plan_matches(plan, o.stream_offset, o.stream_size, o.expected_output_bytes);
    // The taken branch lands on the counter decrement, so both reported offsets must equal its
    // target. With a target of 0x100 the two input reads must be at 0x108 and 0x10C, and the bytes
    // stored at all three places are compared too.
    const uint32_t decrement = receipt.control_branch_target;
    b.tk_bin_words = receipt.tail &&
                     o.zero_branch_instruction_offset == receipt.control_branch_offset &&
                     o.counter_decrement_instruction_offset == decrement &&
                     o.counter_decrement_instruction_offset_again == decrement &&
                     o.first_input_instruction_offset == decrement + 8 &&
                     o.second_input_instruction_offset == decrement + 12 &&
                     tk_bytes_at(tk_bin, tk_size, decrement, 0x7E, 0xFE) &&
                     tk_bytes_at(tk_bin, tk_size, decrement + 8, 0x64, 0xC4) &&
                     tk_bytes_at(tk_bin, tk_size, decrement + 12, 0x67, 0xC4);
    uint32_t first = 0, second = 0;
    // second_byte stays 0 unless the offsets are adjacent and the first byte matched, so it stands
    // for both bytes in the verdict.
    if (b.stream && o.second_payload_byte_offset == o.first_payload_byte_offset + 1 &&
        o.second_payload_byte_offset < plan.stream_bytes &&
        stream_byte(menu_bpk, bpk_size, plan, o.first_payload_byte_offset, &first) &&
        first == o.first_input_byte)
        b.second_byte = stream_byte(menu_bpk, bpk_size, plan, o.second_payload_byte_offset, &second) &&
                        second == o.second_input_byte;
    // The routine joins the two bytes into its 12-bit ring offset: the
    // second byte's high nibble above the first byte.
    const uint32_t merged = o.first_input_byte | ((o.second_input_byte * 16) & 0xF00);
    // First byte 0x34 and second byte 0xA7 give 0xA70 & 0xF00 = 0xA00, so merged is 0xA34; the
    // second byte's low nibble takes no part.
    b.verdict = b.tk_bin_words && b.second_byte && o.merged_control_value == merged;
    *bind = b;
    return (int)b.verdict;
}
