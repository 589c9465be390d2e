/*
 * Turns a versioned text of named values into a schema record, tests that the numbers agree with
 * each other, and then ties the record to the archive and program bytes. Tables drive the parse:
 * each group of keys belongs to the version that introduced it, and a text carries the groups up
 * to its own version plus a closing group. Parsing comes first, because the asset bind and the
 * readiness bind refuse a schema whose valid flag is not set. The readiness bind runs the asset
 * bind itself, while the two grammar binds compare records from the caller and touch no asset
 * bytes. Results are built in a local record and copied out at the end, so a refused call leaves
 * the output zeroed.
 */
#include "zorva/tools/zorva_prs3_capture_schema.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "shared/media/containers/zorva_bpk.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

using S = ZorvaV1Prs3Vdp1CaptureSchema;

// The key text is made from the field's own name, so K32(stream_size) yields "stream_size=", the
// field's offset and a width of 4. Renaming a field in the schema therefore changes the text that
// is accepted, and changing its type needs the other macro.
#define K32(f) {#f "=", (uint32_t)offsetof(S, f), 4}
#define K64(f) {#f "=", (uint32_t)offsetof(S, f), 8}
// A key with no field behind it: offset and width are both 0, so its value has no place in the
// schema.
#define CHECK(name) {name "=", 0, 0}

const ZorvaV1Prs3TraceKey kVersion1[] = {
    K64(menu_bpk_fnv1a64),
    K64(tk_bin_fnv1a64),
    K32(entry_index),
    K32(stream_offset),
    K32(stream_size),
    K32(expected_output_bytes),
    K32(payload_ram_address),
    K32(first_input_read_address),
    K32(last_input_read_address),
    K32(input_read_bytes),
    K64(payload_fnv1a64),
    K32(output_ram_address),
    K32(first_output_write_address),
    K32(last_output_write_address),
    K32(output_write_bytes),
    K64(output_fnv1a64),
    K64(first_opcode_sequence),
    K64(first_input_read_sequence),
    K64(last_input_read_sequence),
    K64(first_output_write_sequence),
    K64(last_output_write_sequence),
    K64(decoder_return_sequence),
    K64(vdp1_command_sequence),
    K32(vdp1_command_address),
    K32(vdp1_texture_source_address),
    K32(vdp1_texture_source_bytes),
};

// Describes the read of the texture. The rules below require it to repeat the decoder's output
// range and digest.
const ZorvaV1Prs3TraceKey kVersion2[] = {
    K64(vdp1_texture_first_read_sequence), K64(vdp1_texture_last_read_sequence),
    K32(vdp1_texture_first_read_address),  K32(vdp1_texture_last_read_address),
    K32(vdp1_texture_read_bytes),          K64(vdp1_texture_fnv1a64),
};

// Two runs of six fields, one for the command and one for the palette. Their byte counts and
// digests are what the raw sidecar files are later measured against.
const ZorvaV1Prs3TraceKey kVersion3[] = {
    K64(vdp1_command_first_read_sequence), K64(vdp1_command_last_read_sequence),
    K32(vdp1_command_first_read_address),  K32(vdp1_command_last_read_address),
    K32(vdp1_command_read_bytes),          K64(vdp1_command_fnv1a64),
    K64(palette_first_read_sequence),      K64(palette_last_read_sequence),
    K32(palette_first_read_address),       K32(palette_last_read_address),
    K32(palette_read_bytes),               K64(palette_fnv1a64),
};

const ZorvaV1Prs3TraceKey kVersion4[] = {
    K32(output_index_copy_instruction_offset),
    K32(output_store_instruction_offset),
    K64(first_output_store_sequence),
    K64(last_output_store_sequence),
    K32(first_output_store_address),
    K32(last_output_store_address),
    K32(output_store_bytes),
    K64(output_store_fnv1a64),
    CHECK("output_store_predecessor_observed"),
    CHECK("complete_output_store_range_observed"),
};

const ZorvaV1Prs3TraceKey kVersion5[] = {
    K32(control_test_instruction_offset),
    K32(control_zero_branch_instruction_offset),
    K32(control_zero_branch_target_offset),
    K32(control_branch_outcomes_mask),
    K32(nonzero_control_observation_count),
    K32(zero_control_observation_count),
    K64(first_control_sequence),
    K64(last_control_sequence),
    CHECK("complete_control_branch_coverage_observed"),
};

// The fields come in before and after pairs for two paths: a nonzero one that takes one input byte
// and a zero one that takes two. The version 6 rules test the differences.
const ZorvaV1Prs3TraceKey kVersion6[] = {
    K32(nonzero_counter_decrement_instruction_offset),
    K32(zero_counter_decrement_instruction_offset),
    K32(nonzero_counter_before),
    K32(nonzero_counter_after),
    K32(zero_counter_before),
    K32(zero_counter_after),
    K32(nonzero_source_cursor_before),
    K32(nonzero_source_cursor_after),
    K32(zero_source_cursor_before),
    K32(zero_source_cursor_after),
    K64(nonzero_counter_decrement_sequence),
    K64(nonzero_input_read_sequence),
    K64(zero_counter_decrement_sequence),
    K64(zero_first_input_read_sequence),
    K64(zero_second_input_read_sequence),
    CHECK("dynamic_control_operands_observed"),
};

const ZorvaV1Prs3TraceKey kVersion7[] = {
    K32(nonzero_input_payload_byte_offset),
    K32(nonzero_observed_input_byte),
    K32(nonzero_observed_output_byte),
    K32(nonzero_output_store_instruction_offset),
    K32(nonzero_output_byte_offset),
    K32(nonzero_output_address),
    K64(nonzero_output_write_sequence),
    CHECK("dynamic_nonzero_byte_transfer_observed"),
};

const ZorvaV1Prs3TraceKey kVersion8[] = {
    K32(zero_first_input_instruction_offset),
    K32(zero_second_input_instruction_offset),
    K32(zero_first_input_payload_byte_offset),
    K32(zero_second_input_payload_byte_offset),
    K32(zero_observed_first_input_byte),
    K32(zero_observed_second_input_byte),
    K32(zero_observed_merged_control_value),
    CHECK("dynamic_zero_source_merge_observed"),
};

const ZorvaV1Prs3TraceKey kVersion9[] = {
    K64(dgn_fnv1a64),    K32(dgn_descriptor_index), K64(dgn_frame_sequence),
    K64(dgn_command_sequence), K32(dgn_command_xa),  K32(dgn_command_ya),
    K32(dgn_command_xb), K32(dgn_command_yb),       K32(dgn_command_xc),
    K32(dgn_command_yc), K32(dgn_command_xd),       K32(dgn_command_yd),
};

const ZorvaV1Prs3TraceKey kVersion10[] = {K64(dgn_descriptor_fnv1a64)};

// Read after the last versioned group. capture_complete is stored, because the final rule requires
// it to be 1.
const ZorvaV1Prs3TraceKey kClosing[] = {CHECK("decoder_returned_success"), K32(capture_complete)};

#undef K32
#undef K64
#undef CHECK

struct KeyGroup {
    // The lowest header version whose text includes this group.
    uint32_t from_version;
    const ZorvaV1Prs3TraceKey *keys;
    size_t count;
};

// The list order is the order in which the groups are read. The closing group has from_version 1
// but stands last, so it follows whatever versioned groups apply. A version 3 text reads groups 1
// to 3 and then the closing one: 26 + 6 + 12 + 2 = 46 keys. A new group must go in before the
// closing entry.
const KeyGroup kGroups[] = {
    {1, kVersion1, std::size(kVersion1)}, {2, kVersion2, std::size(kVersion2)},
    {3, kVersion3, std::size(kVersion3)}, {4, kVersion4, std::size(kVersion4)},
    {5, kVersion5, std::size(kVersion5)}, {6, kVersion6, std::size(kVersion6)},
    {7, kVersion7, std::size(kVersion7)}, {8, kVersion8, std::size(kVersion8)},
    {9, kVersion9, std::size(kVersion9)}, {10, kVersion10, std::size(kVersion10)},
    {1, kClosing, std::size(kClosing)},
};

constexpr char kHeaderStem[] = "ZORVA_PRS3_SH2_VDP1_TRACE_V";
constexpr size_t kStem = sizeof kHeaderStem - 1;
constexpr size_t kShortHeader = kStem + 2;  // one digit and the line feed: 29 bytes

// The version of the header line and the line's length, or 0.
uint32_t header_version(const char *text, size_t length, size_t *header) {
    // The length test guards the memcmp and the two characters read after the stem. header is
    // written only when a version is returned.
    if (length < kShortHeader || std::memcmp(text, kHeaderStem, kStem) != 0) return 0;
    const char *v = text + kStem;
    // Version 10 needs one byte more than the short header, so the length is tested again before
    // three bytes are compared. Other two-digit versions fail below, because the second character
    // must be a line feed there.
    if (length >= kShortHeader + 1 && std::memcmp(v, "10\n", 3) == 0) {
        *header = kShortHeader + 1;
        return 10;
    }
    if (v[0] >= '1' && v[0] <= '9' && v[1] == '\n') {
        *header = kShortHeader;
        return (uint32_t)(v[0] - '0');
    }
    return 0;
}

// last is inclusive: a span from 0x1000 of 0x10 bytes ends at 0x100F, and both sides come to
// 0x1010. The 64-bit parameters keep 32-bit addresses from wrapping, so a span may reach
// 0xFFFFFFFF. Adding 1 to last instead of subtracting 1 from the sum avoids going below zero.
bool span_ends(uint64_t first, uint64_t bytes, uint64_t last) { return first + bytes == last + 1; }

// The rules a parsed text must meet, in the order they are checked.
bool rules_hold(const S &s, uint32_t version) {
    // Zero counts as missing for these four. entry_index and stream_offset are not tested, since 0
    // is a usable value for both.
    if (!s.menu_bpk_fnv1a64 || !s.tk_bin_fnv1a64 || !s.stream_size || !s.expected_output_bytes)
        return false;
    // Input span.
    if (!s.payload_ram_address || s.payload_ram_address != s.first_input_read_address ||
        !s.input_read_bytes || s.input_read_bytes > s.stream_size ||
        !span_ends(s.payload_ram_address, s.input_read_bytes, s.last_input_read_address) ||
        !s.payload_fnv1a64)
        return false;
    // Output span.
    if (!s.output_ram_address || s.output_ram_address != s.first_output_write_address ||
        s.output_write_bytes != s.expected_output_bytes ||
        !span_ends(s.output_ram_address, s.expected_output_bytes, s.last_output_write_address) ||
        !s.output_fnv1a64)
        return false;
    // Event order.
    if (!s.first_opcode_sequence || s.first_opcode_sequence >= s.first_input_read_sequence ||
        s.last_input_read_sequence < s.first_input_read_sequence ||
        s.last_output_write_sequence < s.first_opcode_sequence ||
        s.first_opcode_sequence >= s.first_output_write_sequence ||
        s.first_output_write_sequence > s.last_output_write_sequence ||
        s.decoder_return_sequence <= s.last_input_read_sequence ||
        s.decoder_return_sequence <= s.last_output_write_sequence ||
        s.vdp1_command_sequence <= s.decoder_return_sequence)
        return false;
    // The command draws the expanded texture.
    if (!s.vdp1_command_address || s.vdp1_texture_source_address != s.output_ram_address ||
        s.vdp1_texture_source_bytes != s.expected_output_bytes)
        return false;
    // The texture read must start after the command event, cover the whole output and have the
    // same digest as the output. Together these rules tie the texture that was drawn to the bytes
    // the decoder wrote.
    if (version >= 2 &&
        (s.vdp1_texture_first_read_sequence <= s.vdp1_command_sequence ||
         s.vdp1_texture_last_read_sequence < s.vdp1_texture_first_read_sequence ||
         s.vdp1_texture_first_read_address != s.output_ram_address ||
         !s.vdp1_texture_read_bytes || s.vdp1_texture_read_bytes != s.expected_output_bytes ||
         s.vdp1_texture_last_read_address != s.last_output_write_address ||
         s.vdp1_texture_fnv1a64 != s.output_fnv1a64))
        return false;
    if (version >= 3) {
        // Puts the two reads into one shape so that the command and the palette are held to the
        // same rules. Both must begin after the command event, must not end before they begin, and
        // need a nonzero address, size and digest.
        const struct {
            uint64_t first_sequence, last_sequence;
            uint32_t first, last, bytes;
            uint64_t digest;
        } reads[2] = {{s.vdp1_command_first_read_sequence, s.vdp1_command_last_read_sequence,
                       s.vdp1_command_first_read_address, s.vdp1_command_last_read_address,
                       s.vdp1_command_read_bytes, s.vdp1_command_fnv1a64},
                      {s.palette_first_read_sequence, s.palette_last_read_sequence,
                       s.palette_first_read_address, s.palette_last_read_address,
                       s.palette_read_bytes, s.palette_fnv1a64}};
        for (const auto &r : reads) {
            if (r.first_sequence <= s.vdp1_command_sequence || r.last_sequence < r.first_sequence ||
                !r.first || !r.bytes || !r.digest || !span_ends(r.first, r.bytes, r.last))
                return false;
        }
    }
    // SH-2 instructions are two bytes long, so a difference of 2 means the store directly follows
    // the index copy. The sum is taken in 64 bits so that an offset near the 32-bit limit cannot
    // wrap into a match. The remaining tests make the store record repeat the output write record
    // field by field.
    if (version >= 4 &&
        (!s.output_index_copy_instruction_offset || !s.output_store_instruction_offset ||
         (uint64_t)s.output_store_instruction_offset !=
             (uint64_t)s.output_index_copy_instruction_offset + 2 ||
         s.first_output_store_sequence != s.first_output_write_sequence ||
         s.last_output_store_sequence != s.last_output_write_sequence ||
         s.first_output_store_address != s.output_ram_address ||
         s.last_output_store_address != s.last_output_write_address ||
         s.output_store_bytes != s.expected_output_bytes ||
         s.output_store_fnv1a64 != s.output_fnv1a64))
        return false;
    // A mask of 3 has both low bits set, and both observation counts must be nonzero as well. The
    // control events must start after the first opcode and end before the decoder returns.
    if (version >= 5 &&
        (!s.control_test_instruction_offset || !s.control_zero_branch_instruction_offset ||
         !s.control_zero_branch_target_offset || s.control_branch_outcomes_mask != 3 ||
         !s.nonzero_control_observation_count || !s.zero_control_observation_count ||
         s.first_control_sequence <= s.first_opcode_sequence ||
         s.last_control_sequence < s.first_control_sequence ||
         s.last_control_sequence >= s.decoder_return_sequence))
        return false;
    if (version >= 6) {
        // One past the last input address. A cursor may come to rest exactly here, after the last
        // byte has been taken.
        const uint64_t input_end = (uint64_t)s.last_input_read_address + 1;
        // The nonzero path lowers its counter by 1 and moves its cursor by 1; the zero path does
        // both by 2. With input from 0x1000 to 0x100F the end is 0x1010, so a zero cursor going
        // from 0x100E to 0x1010 passes and one starting at 0x100F does not. In both paths the
        // counter is lowered before the input is read, and the reads lie no later than the last
        // control event.
        if (!s.nonzero_counter_decrement_instruction_offset ||
            !s.zero_counter_decrement_instruction_offset || !s.nonzero_counter_before ||
            (uint64_t)s.nonzero_counter_before != (uint64_t)s.nonzero_counter_after + 1 ||
            s.zero_counter_before < 2 ||
            (uint64_t)s.zero_counter_before != (uint64_t)s.zero_counter_after + 2 ||
            s.nonzero_source_cursor_before < s.payload_ram_address ||
            (uint64_t)s.nonzero_source_cursor_after != (uint64_t)s.nonzero_source_cursor_before + 1 ||
            s.nonzero_source_cursor_after > input_end ||
            s.zero_source_cursor_before < s.payload_ram_address ||
            (uint64_t)s.zero_source_cursor_after != (uint64_t)s.zero_source_cursor_before + 2 ||
            s.zero_source_cursor_after > input_end ||
            s.nonzero_counter_decrement_sequence <= s.first_control_sequence ||
            s.nonzero_input_read_sequence <= s.nonzero_counter_decrement_sequence ||
            s.nonzero_input_read_sequence > s.last_control_sequence ||
            s.zero_counter_decrement_sequence <= s.first_control_sequence ||
            s.zero_first_input_read_sequence <= s.zero_counter_decrement_sequence ||
            s.zero_second_input_read_sequence <= s.zero_first_input_read_sequence ||
            s.zero_second_input_read_sequence > s.last_control_sequence)
            return false;
    }
    // Offsets count from zero, so an offset equal to the size is already outside. The address must
    // be the output base plus the offset: 0x2000 and 5 give 0x2005. The write has to come after
    // the input read that fed it and inside the output window.
    if (version >= 7 &&
        (s.nonzero_input_payload_byte_offset >= s.stream_size ||
         s.nonzero_observed_input_byte > 0xFF || s.nonzero_observed_output_byte > 0xFF ||
         !s.nonzero_output_store_instruction_offset ||
         s.nonzero_output_byte_offset >= s.expected_output_bytes ||
         (uint64_t)s.output_ram_address + s.nonzero_output_byte_offset != s.nonzero_output_address ||
         s.nonzero_output_write_sequence < s.first_output_write_sequence ||
         s.nonzero_output_write_sequence <= s.nonzero_input_read_sequence ||
         s.nonzero_output_write_sequence > s.last_output_write_sequence))
        return false;
    if (version >= 8) {
        // The first byte supplies the low eight bits, and the high nibble of the second becomes
        // bits 8 to 11. For 0x34 and 0xA7, 0xA7 * 16 = 0xA70, the mask leaves 0xA00, and the
        // merged value is 0xA34.
        const uint32_t merged = s.zero_observed_first_input_byte |
                                ((s.zero_observed_second_input_byte * 16) & 0xF00);
        // A distance of 4 leaves room for one two-byte instruction between the two reads, while
        // the payload bytes themselves are neighbours. Both bytes are limited to 0xFF here, so a
        // merged value built from a larger number is refused.
        if (!s.zero_first_input_instruction_offset ||
            (uint64_t)s.zero_second_input_instruction_offset !=
                (uint64_t)s.zero_first_input_instruction_offset + 4 ||
            s.zero_first_input_payload_byte_offset >= s.stream_size ||
            (uint64_t)s.zero_second_input_payload_byte_offset !=
                (uint64_t)s.zero_first_input_payload_byte_offset + 1 ||
            s.zero_second_input_payload_byte_offset >= s.stream_size ||
            s.zero_observed_first_input_byte > 0xFF || s.zero_observed_second_input_byte > 0xFF ||
            s.zero_observed_merged_control_value != merged)
            return false;
    }
    if (version >= 9) {
        // Stored in 32 bits, but each must fit in 16. Negative coordinates would thus have to
        // appear as their 16-bit pattern, such as 0xFFFF for -1.
        const uint32_t corners[8] = {s.dgn_command_xa, s.dgn_command_ya, s.dgn_command_xb,
                                     s.dgn_command_yb, s.dgn_command_xc, s.dgn_command_yc,
                                     s.dgn_command_xd, s.dgn_command_yd};
        // Equal sequence numbers tie these values to the very command event that the version 1
        // fields describe.
        if (!s.dgn_fnv1a64 || !s.dgn_frame_sequence ||
            s.dgn_command_sequence != s.vdp1_command_sequence)
            return false;
        for (uint32_t c : corners) {
            if (c > 0xFFFF) return false;
        }
    }
    if (version >= 10 && !s.dgn_descriptor_fnv1a64) return false;
    // Reached only when every rule for the version held. A trace that is consistent but not marked
    // complete is still refused.
    return s.capture_complete == 1;
}

bool receipt_of(const uint8_t *tk, size_t size, ZorvaV1Prs3ExecutionReceipt *r) {
    // Only a result of exactly 1 counts as verified.
    return zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(tk, size, 1, r) == 1;
}

// The archive byte at the plan's input offset + `at`, inside the stream.
bool stream_byte(const uint8_t *bpk, size_t size, const ZorvaBpkPrs3StreamPlan &plan, uint32_t at,
                 uint32_t *out) {
    // The position is summed in 64 bits and tested against both the stream and the archive. A plan
    // with zero stream bytes refuses every offset. out is left unchanged on failure, so callers
    // start with a value of their own.
    const uint64_t pos = (uint64_t)plan.stream_offset + at;
    if (at >= plan.stream_bytes || pos >= size) return false;
    *out = bpk[pos];
    return true;
}

bool all_nonzero(const ZorvaV1Prs3GrammarFlags &g) {
    for (uint32_t w : g.ready) {
        if (!w) return false;
    }
    return true;
}

bool same_stream(const ZorvaV1Prs3Sh2TransferTrace &t, const S &s) {
    // All four numbers must agree, since an entry index alone does not show that both records
    // speak of the same stream layout.
    return t.entry_index == s.entry_index && t.stream_offset == s.stream_offset &&
           t.stream_size == s.stream_size && t.expected_output_bytes == s.expected_output_bytes;
}

// Both ends belong to the range, so an event that is itself the first or last of a window counts
// as inside.
bool inside(uint64_t v, uint64_t first, uint64_t last) { return v >= first && v <= last; }

// The transfer trace's two events inside the capture's read and write windows.
bool transfer_inside(const ZorvaV1Prs3Sh2TransferTrace &t, const S &s) {
    return inside(t.input_read_sequence, s.first_input_read_sequence, s.last_input_read_sequence) &&
           inside(t.output_write_sequence, s.first_output_write_sequence,
                  s.last_output_write_sequence);
}

}  // namespace

// text must be zero-terminated: length is used for the header alone, and the rest is read through
// a cursor until the terminating zero. The caller's record is filled only after all keys were read
// and all rules held, so it never holds a half-parsed trace.
int zorva_v1_prs3_vdp1_capture_schema_parse(const char *text, size_t length,
                                            ZorvaV1Prs3Vdp1CaptureSchema *schema) {
    if (!schema) return 0;
    *schema = S{};
    if (!text) return 0;
    size_t header = 0;
    const uint32_t version = header_version(text, length, &header);
    if (!version) return 0;
    S s{};
    const char *p = text + header;
    for (const KeyGroup &g : kGroups) {
        // Groups newer than the header's version are skipped, not treated as optional. Their
        // fields stay 0, and if the text does contain them, reading the closing group or the end
        // test fails.
        if (g.from_version > version) continue;
        if (!zorva_v1_prs3_read_trace_keys(&p, g.keys, g.count, &s)) return 0;
    }
    // Nothing may follow the closing group. The rules come last because they compare fields from
    // different groups.
    if (*p != '\0' || !rules_hold(s, version)) return 0;
    s.valid = s.one = 1;
    s.version = version;
    // The flags follow from the version alone, as the rules for each group have already passed.
    // Version 5 sets the texture, command, output store and control flags and leaves the counter,
    // transfer, merge and dgn flags at 0.
    s.texture_flag = version >= 2;
    s.command_flag[0] = s.command_flag[1] = version >= 3;
    s.output_store_flag[0] = s.output_store_flag[1] = version >= 4;
    s.control_flag = version >= 5;
    s.counter_flag = version >= 6;
    s.transfer_flag = version >= 7;
    s.merge_flag = version >= 8;
    s.dgn_flag = version >= 9;
    *schema = s;
    return 1;
}

int zorva_v1_prs3_vdp1_capture_schema_bind_assets(const ZorvaV1Prs3Vdp1CaptureSchema *schema,
                                                  const uint8_t *menu_bpk, size_t bpk_size,
                                                  const uint8_t *tk_bin, size_t tk_size,
                                                  ZorvaV1Prs3Vdp1CaptureBind *bind) {
    if (!bind) return 0;
    *bind = ZorvaV1Prs3Vdp1CaptureBind{};
    if (!schema || !schema->valid || !menu_bpk || !bpk_size || !tk_bin || !tk_size) return 0;
    const S &s = *schema;
    ZorvaV1Prs3Vdp1CaptureBind b{};
    b.computed = 1;
    // Both digests cover the whole file, not just the stream, so a change anywhere in either file
    // breaks the bind.
    b.menu_bpk_digest = zorva_v1_tools_fnv1a64(menu_bpk, bpk_size) == s.menu_bpk_fnv1a64;
    b.tk_bin_digest = zorva_v1_tools_fnv1a64(tk_bin, tk_size) == s.tk_bin_fnv1a64;
    ZorvaBpkPrs3StreamPlan plan{};
    // The plan is derived from the archive itself and must match the offset and sizes the trace
    // claims. A return of 0 means success here. The final sum, taken in 64 bits, keeps the payload
    // digest below from reading past the archive's end.
    b.stream = zorva_v1_bpk_archive_prs3_stream_plan(menu_bpk, bpk_size, s.entry_index, &plan) == 0 &&
               plan.stream_offset == s.stream_offset && plan.stream_bytes == s.stream_size &&
               plan.output_size == s.expected_output_bytes &&
               (uint64_t)plan.stream_offset + plan.stream_bytes <= bpk_size;
    if (b.stream)
        b.payload_digest =
            zorva_v1_tools_fnv1a64(menu_bpk + plan.stream_offset, plan.stream_bytes) ==
            s.payload_fnv1a64;
    // The flags are copied from the schema only when the assets match, so a consistent trace of
    // other files gets none of them.
    if (b.menu_bpk_digest && b.tk_bin_digest && b.stream && b.payload_digest &&
        s.capture_complete == 1) {
        b.verdict = 1;
        b.texture_flag = s.texture_flag;
        b.command_flag[0] = b.command_flag[1] = s.command_flag[0];
        b.dgn_flag = s.dgn_flag;
    }
    // From version 4 on, each section's traced instruction offsets must be
    // those of TK.BIN's own routine, or the capture is of another program.
    ZorvaV1Prs3ExecutionReceipt r{};
    // Versions 1 to 3 carry no instruction offsets to compare, so the routine is not examined for
    // them and receipt stays false.
    const bool receipt = s.version >= 4 && receipt_of(tk_bin, tk_size, &r);
    // Starts at 1 and can only be cleared. A version below 4 passes through untouched, while a
    // version 8 trace has to pass all four sections that follow.
    uint32_t sections = 1;
    if (s.version >= 4)
        sections &= receipt && r.literal &&
                    s.output_index_copy_instruction_offset == r.output_index_offset &&
                    s.output_store_instruction_offset == r.word_offsets[2] &&
                    s.output_store_flag[0];
    if (s.version >= 6)
        sections &= receipt && r.counter &&
                    s.nonzero_counter_decrement_instruction_offset ==
                        (uint32_t)r.counter_constants[0] &&
                    s.zero_counter_decrement_instruction_offset ==
                        (uint32_t)r.counter_constants[2] &&
                    s.counter_flag;
    if (s.version >= 7) {
        // The byte is fetched again from the archive at the traced offset. It must equal the
        // observed input, and input and output must be equal too, because a literal is copied
        // unchanged.
        uint32_t byte = 0;
        sections &= receipt && r.literal_loop &&
                    s.nonzero_output_store_instruction_offset == r.word_offsets[2] &&
                    stream_byte(menu_bpk, bpk_size, plan, s.nonzero_input_payload_byte_offset,
                                &byte) &&
                    byte == s.nonzero_observed_input_byte &&
                    s.nonzero_observed_input_byte == s.nonzero_observed_output_byte &&
                    s.transfer_flag;
    }
    if (s.version >= 8) {
        // Both bytes are read back from the archive in the same way. The merged value needs no
        // test here, since the parse already worked it out from these two observed bytes.
        uint32_t first = 0, second = 0;
        sections &= receipt && r.match_decode &&
                    s.zero_first_input_instruction_offset == r.match_constants[0] &&
                    s.zero_second_input_instruction_offset == r.match_constants[1] &&
                    stream_byte(menu_bpk, bpk_size, plan, s.zero_first_input_payload_byte_offset,
                                &first) &&
                    stream_byte(menu_bpk, bpk_size, plan, s.zero_second_input_payload_byte_offset,
                                &second) &&
                    first == s.zero_observed_first_input_byte &&
                    second == s.zero_observed_second_input_byte && s.merge_flag;
    }
    // A failed section withdraws the verdict and the texture and command flags. The digest and
    // stream flags keep their values, so the record still shows that the files matched and the
    // instruction offsets did not.
    b.verdict &= sections;
    b.texture_flag &= sections;
    b.command_flag[0] &= sections;
    b.command_flag[1] &= sections;
    b.verdict_again = b.verdict;
    *bind = b;
    return (int)b.verdict;
}

int zorva_v1_prs3_decoder_readiness_bind_capture(const ZorvaV1Prs3Vdp1CaptureSchema *schema,
                                                 const uint8_t *menu_bpk, size_t bpk_size,
                                                 const uint8_t *tk_bin, size_t tk_size,
                                                 ZorvaV1Prs3DecoderReadiness *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3DecoderReadiness{};
    // The control fields first appear in version 5, and the verdict below rests on them.
    if (!schema || !schema->valid || schema->version < 5) return 0;
    ZorvaV1Prs3Vdp1CaptureBind bind;
    ZorvaV1Prs3ExecutionReceipt r;
    // The receipt is fetched again because the asset bind keeps its own copy local. Missing assets
    // are refused inside the bind, so they need no test here.
    if (zorva_v1_prs3_vdp1_capture_schema_bind_assets(schema, menu_bpk, bpk_size, tk_bin, tk_size,
                                                      &bind) != 1 ||
        !receipt_of(tk_bin, tk_size, &r))
        return 0;
    const S &s = *schema;
    ZorvaV1Prs3DecoderReadiness d{};
    d.asset_binding = 1;
    // Stricter than the parse, which accepts a read shorter than the stream. Here the decoder must
    // have read every byte: with a stream of 100 bytes, an input of 98 can parse but leaves this
    // flag at 0.
    d.input_span = s.input_read_bytes == s.stream_size &&
                   s.payload_ram_address == s.first_input_read_address &&
                   span_ends(s.first_input_read_address, s.input_read_bytes,
                             s.last_input_read_address);
    // The planned size, the bytes written and the bytes stored must be one number, and the write
    // and store records must share their first and last addresses.
    d.output_span = s.output_write_bytes == s.expected_output_bytes &&
                    s.expected_output_bytes == s.output_store_bytes &&
                    s.output_ram_address == s.first_output_write_address &&
                    span_ends(s.first_output_write_address, s.output_write_bytes,
                              s.last_output_write_address) &&
                    s.first_output_write_address == s.first_output_store_address &&
                    s.last_output_write_address == s.last_output_store_address;
    // The asset bind does not compare the control offsets with the program; that happens here. The
    // test, the branch and the branch target must each lie where the receipt places them in the
    // routine.
    d.control = s.control_flag && s.control_branch_outcomes_mask == 3 &&
                s.nonzero_control_observation_count && s.zero_control_observation_count &&
                s.control_test_instruction_offset == r.control_test_offset &&
                s.control_zero_branch_instruction_offset == r.control_branch_offset &&
                s.control_zero_branch_target_offset == r.control_branch_target;
    d.verdict = d.input_span && d.output_span && d.asset_binding ? d.control : 0;
    *out = d;
    return (int)d.verdict;
}

int zorva_v1_prs3_token_grammar_nonzero_candidate_bind(
    const ZorvaV1Prs3GrammarFlags *grammar, const ZorvaV1Prs3Vdp1CaptureSchema *schema,
    const ZorvaV1Prs3Sh2TransferTrace *trace, const ZorvaV1Prs3Sh2TransferBind *trace_bind,
    ZorvaV1Prs3TokenCandidateBind *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3TokenCandidateBind{};
    if (!grammar || !schema || !trace || !trace_bind) return 0;
    const S &s = *schema;
    const ZorvaV1Prs3Sh2TransferTrace &t = *trace;
    const ZorvaV1Prs3Sh2TransferBind &tb = *trace_bind;
    ZorvaV1Prs3TokenCandidateBind c{};
    // Every word must be nonzero; one unset flag clears the result.
    c.grammar = all_nonzero(*grammar);
    // Takes the trace's own bind result and also requires it to describe the same stream as the
    // schema, as a valid trace of another entry would otherwise pass.
    c.transfer = tb.verdict && tb.computed && tb.stream && tb.instruction && tb.control_path &&
                 same_stream(t, s);
    // The limits are the bytes actually read and stored, not the planned sizes. The schema must
    // have output_store_bytes for this, a field that versions before 4 leave at 0, so the window
    // fails for them.
    c.window = c.transfer && transfer_inside(t, s) && t.payload_byte_offset < s.input_read_bytes &&
               t.output_byte_offset < s.output_store_bytes;
    c.verdict = c.grammar && c.transfer && c.window;
    // Filled in whatever the verdict is, so check verdict first. The casts keep the low eight bits
    // of the traced values.
    c.payload_byte_offset = t.payload_byte_offset;
    c.output_byte_offset = t.output_byte_offset;
    c.input_byte = (uint8_t)t.input_byte;
    c.output_byte = (uint8_t)t.output_byte;
    *out = c;
    return (int)c.verdict;
}

int zorva_v1_prs3_control_grammar_review_bind(
    const ZorvaV1Prs3GrammarFlags *grammar, const ZorvaV1Prs3Vdp1CaptureSchema *schema,
    const ZorvaV1Prs3Sh2TransferTrace *trace, const ZorvaV1Prs3Sh2TransferBind *trace_bind,
    const ZorvaV1Prs3Sh2ZeroSideTrace *zero_side, const ZorvaV1Prs3Sh2ZeroSideBind *zero_bind,
    ZorvaV1Prs3ControlReviewBind *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3ControlReviewBind{};
    if (!grammar || !schema || !trace || !trace_bind || !zero_side || !zero_bind) return 0;
    const S &s = *schema;
    const ZorvaV1Prs3Sh2TransferTrace &t = *trace;
    const ZorvaV1Prs3Sh2ZeroSideTrace &z = *zero_side;
    ZorvaV1Prs3ControlReviewBind c{};
    c.grammar = all_nonzero(*grammar);
    // The nonzero side: the transfer must belong to the schema's stream, and both its events must
    // fall within the recorded read and write windows.
    c.transfer = trace_bind->verdict && trace_bind->stream && same_stream(t, s) &&
                 transfer_inside(t, s);
    // Makes the same four comparisons as same_stream, written out because the zero-side trace is a
    // different type.
    const bool zero_stream = z.entry_index == s.entry_index && z.stream_offset == s.stream_offset &&
                             z.stream_size == s.stream_size &&
                             z.expected_output_bytes == s.expected_output_bytes;
    // The two bytes must be neighbours and both lie within the bytes read. With 16 bytes read, a
    // first offset of 14 passes, since the second is 15; a first offset of 15 does not. The sum is
    // taken in 64 bits so that the largest offset cannot wrap to 0.
    if (zero_bind->verdict && zero_bind->stream && zero_stream &&
        (uint64_t)z.second_payload_byte_offset == (uint64_t)z.first_payload_byte_offset + 1 &&
        (uint64_t)z.first_payload_byte_offset + 1 < s.input_read_bytes &&
        z.first_input_read_sequence >= s.first_input_read_sequence) {
        // The lower end of the read window was tested above; this is the upper end. It has its own
        // flag, so a second read that came too late can be told from a failed control check.
        c.zero_side_window = z.second_input_read_sequence <= s.last_input_read_sequence;
        // Needs both sides, the nonzero transfer and the zero-side window, as well as a trace that
        // saw both branch outcomes.
        c.control = c.transfer && c.zero_side_window && s.control_branch_outcomes_mask == 3 &&
                    s.nonzero_control_observation_count && s.zero_control_observation_count;
    }
    // The transfer result is not named here because control already includes it.
    c.verdict = c.grammar && c.control;
    *out = c;
    return (int)c.verdict;
}
