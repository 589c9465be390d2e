// Title E's SH-2/VDP1 capture of one PRS3 expansion: an emulator run from
// the SH-2 expanding a stream of MENU.BPK to the VDP1 fetching the expanded
// texture, in schema versions 1 to 10 (each adds key groups to the last:
// texture reads, command and palette reads, output stores, control
// branches, counters, one literal transfer, one match token, the level's
// draw command, its descriptor digest). Parsed, bound to the player's
// MENU.BPK and TK.BIN, judged as proof of the decoder's behaviour and
// joined with the SH-2 trace records. Nothing here prints.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/tools/zorva_prs3_traces.h"

// Keys a version does not carry stay 0; a reserved word pads each 64-bit
// value that would follow an odd number of 32-bit ones. The keys that must
// read 1 are not kept: section flags stand in their places.
struct ZorvaV1Prs3Vdp1CaptureSchema {
    uint32_t valid, one, version, reserved0;
    // Version 1: the stream, its expansion and the VDP1 command.
    uint64_t menu_bpk_fnv1a64, tk_bin_fnv1a64;
    uint32_t entry_index, stream_offset, stream_size, expected_output_bytes;
    uint32_t payload_ram_address, first_input_read_address, last_input_read_address;
    uint32_t input_read_bytes;
    uint64_t payload_fnv1a64;
    uint32_t output_ram_address, first_output_write_address, last_output_write_address;
    uint32_t output_write_bytes;
    uint64_t output_fnv1a64, first_opcode_sequence, first_input_read_sequence;
    uint64_t last_input_read_sequence, first_output_write_sequence, last_output_write_sequence;
    uint64_t decoder_return_sequence, vdp1_command_sequence;
    uint32_t vdp1_command_address, vdp1_texture_source_address, vdp1_texture_source_bytes;
    uint32_t reserved1;
    // Version 2: the texture reads.
    uint64_t vdp1_texture_first_read_sequence, vdp1_texture_last_read_sequence;
    uint32_t vdp1_texture_first_read_address, vdp1_texture_last_read_address;
    uint32_t vdp1_texture_read_bytes, reserved2;
    uint64_t vdp1_texture_fnv1a64;
    // Version 3: the command and palette reads.
    uint64_t vdp1_command_first_read_sequence, vdp1_command_last_read_sequence;
    uint32_t vdp1_command_first_read_address, vdp1_command_last_read_address;
    uint32_t vdp1_command_read_bytes, reserved3;
    uint64_t vdp1_command_fnv1a64;
    uint64_t palette_first_read_sequence, palette_last_read_sequence;
    uint32_t palette_first_read_address, palette_last_read_address, palette_read_bytes, reserved4;
    uint64_t palette_fnv1a64;
    // Version 4: the output stores.
    uint32_t output_index_copy_instruction_offset, output_store_instruction_offset;
    uint64_t first_output_store_sequence, last_output_store_sequence;
    uint32_t first_output_store_address, last_output_store_address, output_store_bytes;
    uint32_t reserved5;
    uint64_t output_store_fnv1a64;
    uint32_t output_store_flag[2];
    // Version 5: the control branch.
    uint32_t control_test_instruction_offset, control_zero_branch_instruction_offset;
    uint32_t control_zero_branch_target_offset, control_branch_outcomes_mask;
    uint32_t nonzero_control_observation_count, zero_control_observation_count;
    uint64_t first_control_sequence, last_control_sequence;
    uint32_t control_flag;
    // Version 6: the counters and source cursors.
    uint32_t nonzero_counter_decrement_instruction_offset;
    uint32_t zero_counter_decrement_instruction_offset;
    uint32_t nonzero_counter_before, nonzero_counter_after;
    uint32_t zero_counter_before, zero_counter_after;
    uint32_t nonzero_source_cursor_before, nonzero_source_cursor_after;
    uint32_t zero_source_cursor_before, zero_source_cursor_after;
    uint32_t reserved6;
    uint64_t nonzero_counter_decrement_sequence, nonzero_input_read_sequence;
    uint64_t zero_counter_decrement_sequence, zero_first_input_read_sequence;
    uint64_t zero_second_input_read_sequence;
    uint32_t counter_flag;
    // Version 7: one literal byte through the routine.
    uint32_t nonzero_input_payload_byte_offset, nonzero_observed_input_byte;
    uint32_t nonzero_observed_output_byte, nonzero_output_store_instruction_offset;
    uint32_t nonzero_output_byte_offset, nonzero_output_address;
    uint32_t reserved7;
    uint64_t nonzero_output_write_sequence;
    uint32_t transfer_flag;
    // Version 8: the two bytes of one match token.
    uint32_t zero_first_input_instruction_offset, zero_second_input_instruction_offset;
    uint32_t zero_first_input_payload_byte_offset, zero_second_input_payload_byte_offset;
    uint32_t zero_observed_first_input_byte, zero_observed_second_input_byte;
    uint32_t zero_observed_merged_control_value;
    uint32_t merge_flag, reserved_merge;
    // Version 9: the level's draw command (version 10 adds the descriptor
    // digest, kept beside the descriptor index).
    uint64_t dgn_fnv1a64;
    uint32_t dgn_descriptor_index, reserved8;
    uint64_t dgn_descriptor_fnv1a64;
    uint64_t dgn_frame_sequence, dgn_command_sequence;
    uint32_t dgn_command_xa, dgn_command_ya, dgn_command_xb, dgn_command_yb;
    uint32_t dgn_command_xc, dgn_command_yc, dgn_command_xd, dgn_command_yd;
    uint32_t dgn_flag, capture_complete, texture_flag, command_flag[2];
    uint32_t reserved9[3];
};

struct ZorvaV1Prs3Vdp1CaptureBind {
    uint32_t verdict, computed, menu_bpk_digest, tk_bin_digest, stream, payload_digest;
    uint32_t verdict_again, texture_flag, command_flag[2], dgn_flag, reserved[2];
};

struct ZorvaV1Prs3DecoderReadiness {
    uint32_t verdict, asset_binding, input_span, output_span, control;
    uint32_t reserved[5];
};

// Filled by the owner of the token grammar; the binders read only the five
// leading words and need them all nonzero.
struct ZorvaV1Prs3GrammarFlags {
    uint32_t ready[5];
};

struct ZorvaV1Prs3TokenCandidateBind {
    uint32_t verdict, grammar, transfer, window;
    uint32_t reserved[6];
    uint32_t payload_byte_offset, output_byte_offset;
    uint8_t input_byte, output_byte;
    uint16_t reserved2;
};

struct ZorvaV1Prs3ControlReviewBind {
    uint32_t verdict, grammar, transfer, zero_side_window, control;
    uint32_t reserved[5];
};

// 1 when the text (NUL-terminated) is a whole capture of one version whose
// rules all hold; the record, cleared first, is written only then.
int zorva_v1_prs3_vdp1_capture_schema_parse(const char *text, size_t length,
                                            ZorvaV1Prs3Vdp1CaptureSchema *schema);
// The verdict: digests, stream plan and payload digest agree, and from
// version 4 on the traced instruction offsets are those TK.BIN's routine
// check records.
int zorva_v1_prs3_vdp1_capture_schema_bind_assets(const ZorvaV1Prs3Vdp1CaptureSchema *schema,
                                                  const uint8_t *menu_bpk, size_t bpk_size,
                                                  const uint8_t *tk_bin, size_t tk_size,
                                                  ZorvaV1Prs3Vdp1CaptureBind *bind);
// Version 5 and up: whether the capture shows the whole stream read, the
// whole output stored and both outcomes of the routine's control branch.
int zorva_v1_prs3_decoder_readiness_bind_capture(const ZorvaV1Prs3Vdp1CaptureSchema *schema,
                                                 const uint8_t *menu_bpk, size_t bpk_size,
                                                 const uint8_t *tk_bin, size_t tk_size,
                                                 ZorvaV1Prs3DecoderReadiness *out);
int zorva_v1_prs3_token_grammar_nonzero_candidate_bind(
    const ZorvaV1Prs3GrammarFlags *grammar, const ZorvaV1Prs3Vdp1CaptureSchema *schema,
    const ZorvaV1Prs3Sh2TransferTrace *trace, const ZorvaV1Prs3Sh2TransferBind *trace_bind,
    ZorvaV1Prs3TokenCandidateBind *out);
int zorva_v1_prs3_control_grammar_review_bind(
    const ZorvaV1Prs3GrammarFlags *grammar, const ZorvaV1Prs3Vdp1CaptureSchema *schema,
    const ZorvaV1Prs3Sh2TransferTrace *trace, const ZorvaV1Prs3Sh2TransferBind *trace_bind,
    const ZorvaV1Prs3Sh2ZeroSideTrace *zero_side, const ZorvaV1Prs3Sh2ZeroSideBind *zero_bind,
    ZorvaV1Prs3ControlReviewBind *out);
