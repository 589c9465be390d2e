/*
 * Builds one consistent set of synthetic capture data and turns it into the trace texts, digests
 * and sidecar files that tests read. A cached capture is made on first use from the synthetic
 * archive and routine binary; the trace builders then read their offsets, sizes and bytes from it.
 * Event numbers and bus addresses come from the constants below, so the same event carries the
 * same number in different texts. Numeric values pass through one renderer as key=value lines in
 * hexadecimal. The ledger and attestation hash the bytes they are handed, so they must be rebuilt
 * after a trace text or sidecar is edited.
 */
#include "support/zorva_prs3_capture.h"

#include <cinttypes>
#include <cstdio>
#include <utility>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"
#include "shared/media/containers/zorva_bpk.h"
#include "support/zorva_disc_builder.h"

namespace gktest {

namespace {

// Saturn bus addresses of the run: the stream in work RAM, its expansion
// and the command table in VDP1 memory, the palette in colour RAM.
constexpr uint32_t kPayloadRam = 0x06040000, kOutputRam = 0x25C10000;
// These two addresses and kOutputRam also feed the sprite command, which keeps just their low
// bits. Moving one changes the command bytes and their digest as well as the address lines.
constexpr uint32_t kCommandRam = 0x25C00020, kPaletteRam = 0x25F00000;

// Event numbers of the run, in the order the routine and the VDP1 meet
// them: the first literal goes through early, the first match token later.
enum : uint64_t {
    // The values need to rise in event order, with gaps left between the phases. Two numbers are
    // also used in arithmetic: the SH-2 trace gives the opcode count as kDecoderReturn -
    // kFirstOpcode, 0x500 - 0x100 = 0x400.
    kFirstOpcode = 0x100,
    kFirstInputRead = 0x101,
    kFirstControl = 0x102,
    // The literal's three steps are adjacent: counter decrement at 0x103, input read at 0x104,
    // output write at 0x105.
    kLiteralCount = 0x103,
    kLiteralRead = 0x104,
    // Serves both as the first write of the whole run and as the write of the first literal, so
    // those lines agree on one number.
    kFirstOutputWrite = 0x105,
    kMatchCount = 0x200,
    kMatchFirstRead = 0x201,
    kMatchSecondRead = 0x202,
    kLastControl = 0x300,
    kLastInputRead = 0x400,
    kLastOutputWrite = 0x401,
    // Follows the last output write. The last opcode is numbered one below it, 0x4FF.
    kDecoderReturn = 0x500,
    kVdp1Command = 0x600,
    kCommandFirstRead = 0x601,
    kCommandLastRead = 0x602,
    kPaletteFirstRead = 0x603,
    kPaletteLastRead = 0x604,
    kTextureFirstRead = 0x605,
    kTextureLastRead = 0x700,
    kDgnFrame = 0x800,
    kCaptureComplete = 0x900,
};

// Hashes by length, so zero bytes inside binary contents count like others.
uint64_t fnv(const std::string &s) {
    return zorva_v1_tools_fnv1a64(reinterpret_cast<const uint8_t *>(s.data()), s.size());
}

using Lines = std::vector<std::pair<std::string, uint64_t>>;

// Writes the header as given, then the lines in list order. Values are lower-case hexadecimal
// without prefix or padding, so 256 becomes "100" and zero becomes "0". The 32-byte buffer has
// room for the 16 digits of the largest value and its terminator. The header must end in a
// newline, or the first key would run into it.
std::string render(const std::string &header, const Lines &lines) {
    std::string text = header;
    char value[32];
    for (const auto &[key, v] : lines) {
        std::snprintf(value, sizeof value, "%" PRIx64, v);
        text += key + "=" + value + "\n";
    }
    return text;
}

// The pointer goes into the string's own buffer, so it holds until the string is resized, moved or
// destroyed.
uint8_t *bytes_of(std::string &s) { return reinterpret_cast<uint8_t *>(s.data()); }

// A distorted sprite of the surface's size, read from where the routine
// stored it, with its colour table in colour RAM; its words in the order
// the capture dumps them (low byte first), as the VDP1 command parser
// reads them.
std::string sprite_command(uint16_t width, uint16_t height) {
    // Starts from zeros, so the words not stored below, at bytes 2 and 28 to 31, read as zero.
    std::string c(32, '\0');
    uint8_t *b = bytes_of(c);
    gk_put_le16(b + 0, 0x0002);
    gk_put_le16(b + 4, 0x0088);
    // Colour table address in units of 8 bytes. The low 20 bits of kPaletteRam are zero, so this
    // word is 0.
    gk_put_le16(b + 6, (uint16_t)((kPaletteRam & 0xFFFFF) >> 3));
    // Texture address as an offset into VDP1 memory, again in units of 8 bytes: 0x25C10000 &
    // 0x7FFFF is 0x10000, and shifted right by 3 gives 0x2000.
    gk_put_le16(b + 8, (uint16_t)((kOutputRam & 0x7FFFF) >> 3));
    // Width in units of 8 pixels goes in the high byte and height in the low byte: 64 by 32 gives
    // 0x0820. The width has to be a multiple of 8 to be kept exactly, and the height has to fit in
    // 8 bits to stay out of the width field.
    gk_put_le16(b + 10, (uint16_t)((width / 8) << 8 | height));
    // Corners as x, y pairs going round from the top left: top right, bottom right, bottom left.
    // They are inclusive pixel positions, hence the minus one; a width of 64 ends at x = 63.
    const uint16_t corners[8] = {0, 0, (uint16_t)(width - 1), 0, (uint16_t)(width - 1),
                                 (uint16_t)(height - 1), 0, (uint16_t)(height - 1)};
    for (int i = 0; i < 8; ++i) gk_put_le16(b + 12 + 2 * i, corners[i]);
    return c;
}

// Fills the capture in dependency order: disc files, surface choice, stream plan, sidecars,
// routine receipt, then the positions found by walking the stream. The value starts zeroed, so if
// the plan call fails the result holds the two disc files with zero sizes and empty sidecars.
ZorvaPrs3Capture make_capture() {
    ZorvaPrs3Capture c{};
    c.menu_bpk = zorva_menu_bpk();
    c.tk_bin = zorva_tk_bin();
    const auto *bpk = reinterpret_cast<const uint8_t *>(c.menu_bpk.data());
    const auto &surfaces = zorva_menu_bpk_surfaces();
    // The first compressed surface.
    size_t index = 0;
    while (!surfaces[index].compressed) ++index;
    ZorvaBpkPrs3StreamPlan plan{};
    if (zorva_v1_bpk_archive_prs3_stream_plan(bpk, c.menu_bpk.size(), (uint32_t)index, &plan) != 0)
        return c;
    c.entry_index = (uint32_t)index;
    c.stream_offset = plan.stream_offset;
    c.stream_size = plan.stream_bytes;
    c.output_size = plan.output_size;
    // The expected pixels come from the disc builder, not from expanding the stream here, so the
    // output digest does not depend on a decoder.
    c.output = zorva_bpk_surface_pixels(surfaces[index], 7, index);
    c.command = sprite_command(surfaces[index].width, surfaces[index].height);
    // The archive's palette words, behind the trailer's 12-byte header.
    c.palette = c.menu_bpk.substr(c.menu_bpk.size() - 512);
    c.producer = "#!/bin/sh\n# stand-in for the capture run's producing program\nexit 0\n";
    // The receipt supplies the instruction offsets quoted by the SH-2, transfer and zero-side
    // traces and by schema versions 4 to 8.
    zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(
        reinterpret_cast<const uint8_t *>(c.tk_bin.data()), c.tk_bin.size(), 1, &c.receipt);
    // Walk the items behind the payload-size word: flag bytes read from
    // the least significant bit, a set bit one literal byte, a clear one a
    // two-byte match token.
    const std::string stream = c.menu_bpk.substr(plan.stream_offset, plan.stream_bytes);
    // The walk ends once one item of each kind has been seen; these flags also keep later items
    // from overwriting the first positions.
    bool literal_found = false, match_found = false;
    // Counts the bytes the items so far would expand to, which gives the literal its output
    // position even when match tokens come before it.
    uint32_t out = 0;
    // Offsets count from the start of the planned stream, so the first flag byte is at 4. With
    // flag byte 0x01 there, the literal is at 5 with output position 0 and the match token at 6.
    // The inner loop still finishes the current flag byte after both are found, without changing
    // the recorded positions.
    for (size_t p = 4; p < stream.size() && !(literal_found && match_found);) {
        const uint8_t flags = (uint8_t)stream[p++];
        for (int bit = 0; bit < 8 && p < stream.size(); ++bit) {
            if (flags >> bit & 1) {
                if (!literal_found) {
                    c.literal_offset = (uint32_t)p;
                    c.literal_output_offset = out;
                    literal_found = true;
                }
                ++p, ++out;
            } else {
                // A token is recorded only when both of its bytes lie inside the stream, because
                // the trace builders read the byte at match_offset + 1 as well.
                if (!match_found && p + 1 < stream.size()) {
                    c.match_offset = (uint32_t)p;
                    match_found = true;
                }
                // The low four bits of the second byte hold the match length less 3, so lengths
                // run from 3 to 18: a second byte of 0x2F gives 15 + 3 = 18.
                if (p + 1 < stream.size()) out += (uint8_t)stream[p + 1] % 16 + 3;
                p += 2;
            }
        }
    }
    return c;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// language makes this initialisation run once even when threads race to it.
const ZorvaPrs3Capture &zorva_prs3_capture() {
    static const ZorvaPrs3Capture c = make_capture();
    return c;
}

// Schema versions are cumulative: each block below adds its lines to those of the lower versions,
// and the two closing lines follow whichever blocks ran. Changing an early block therefore changes
// the text of the later versions too.
std::string zorva_prs3_capture_text(uint32_t version, const std::string &command_bytes) {
    const ZorvaPrs3Capture &c = zorva_prs3_capture();
    const ZorvaV1Prs3ExecutionReceipt &r = c.receipt;
    // Binds to one of two existing strings without a copy; the argument lives until the call
    // returns, which covers its use here.
    const std::string &command = command_bytes.empty() ? c.command : command_bytes;
    const std::string stream = c.menu_bpk.substr(c.stream_offset, c.stream_size);
    // Last addresses are inclusive: a stream of 0x40 bytes ends at 0x0604003F.
    const uint32_t last_input = kPayloadRam + c.stream_size - 1;
    const uint32_t last_output = kOutputRam + c.output_size - 1;
    const uint8_t literal = (uint8_t)stream[c.literal_offset];
    const uint8_t first = (uint8_t)stream[c.match_offset], second = (uint8_t)stream[c.match_offset + 1];
    Lines lines = {
        {"menu_bpk_fnv1a64", fnv(c.menu_bpk)},
        {"tk_bin_fnv1a64", fnv(c.tk_bin)},
        {"entry_index", c.entry_index},
        {"stream_offset", c.stream_offset},
        {"stream_size", c.stream_size},
        {"expected_output_bytes", c.output_size},
        {"payload_ram_address", kPayloadRam},
        {"first_input_read_address", kPayloadRam},
        {"last_input_read_address", last_input},
        {"input_read_bytes", c.stream_size},
        {"payload_fnv1a64", fnv(stream)},
        {"output_ram_address", kOutputRam},
        {"first_output_write_address", kOutputRam},
        {"last_output_write_address", last_output},
        {"output_write_bytes", c.output_size},
        {"output_fnv1a64", fnv(c.output)},
        {"first_opcode_sequence", kFirstOpcode},
        {"first_input_read_sequence", kFirstInputRead},
        {"last_input_read_sequence", kLastInputRead},
        {"first_output_write_sequence", kFirstOutputWrite},
        {"last_output_write_sequence", kLastOutputWrite},
        {"decoder_return_sequence", kDecoderReturn},
        {"vdp1_command_sequence", kVdp1Command},
        {"vdp1_command_address", kCommandRam},
        {"vdp1_texture_source_address", kOutputRam},
        {"vdp1_texture_source_bytes", c.output_size},
    };
    // Appends at the end, which keeps the keys in schema order.
    const auto add = [&lines](Lines more) { lines.insert(lines.end(), more.begin(), more.end()); };
    // The texture is read from the very range the routine wrote, so address, byte count and digest
    // repeat those of the output.
    if (version >= 2)
        add({{"vdp1_texture_first_read_sequence", kTextureFirstRead},
             {"vdp1_texture_last_read_sequence", kTextureLastRead},
             {"vdp1_texture_first_read_address", kOutputRam},
             {"vdp1_texture_last_read_address", last_output},
             {"vdp1_texture_read_bytes", c.output_size},
             {"vdp1_texture_fnv1a64", fnv(c.output)}});
    // Size, last address and digest follow the chosen command, so a caller's altered command still
    // gives lines that agree with each other. For 32 bytes at 0x25C00020 the last read address is
    // 0x25C0003F.
    if (version >= 3)
        add({{"vdp1_command_first_read_sequence", kCommandFirstRead},
             {"vdp1_command_last_read_sequence", kCommandLastRead},
             {"vdp1_command_first_read_address", kCommandRam},
             {"vdp1_command_last_read_address", kCommandRam + command.size() - 1},
             {"vdp1_command_read_bytes", command.size()},
             {"vdp1_command_fnv1a64", fnv(command)},
             {"palette_first_read_sequence", kPaletteFirstRead},
             {"palette_last_read_sequence", kPaletteLastRead},
             {"palette_first_read_address", kPaletteRam},
             {"palette_last_read_address", kPaletteRam + c.palette.size() - 1},
             {"palette_read_bytes", c.palette.size()},
             {"palette_fnv1a64", fnv(c.palette)}});
    // The store lines restate the output write range and its sequence numbers, now tied to the
    // store instruction's offset from the receipt. A test that edits one of a pair makes the two
    // disagree.
    if (version >= 4)
        add({{"output_index_copy_instruction_offset", r.output_index_offset},
             {"output_store_instruction_offset", r.word_offsets[2]},
             {"first_output_store_sequence", kFirstOutputWrite},
             {"last_output_store_sequence", kLastOutputWrite},
             {"first_output_store_address", kOutputRam},
             {"last_output_store_address", last_output},
             {"output_store_bytes", c.output_size},
             {"output_store_fnv1a64", fnv(c.output)},
             {"output_store_predecessor_observed", 1},
             {"complete_output_store_range_observed", 1}});
    // Mask 3 has one bit for each of the two branch outcomes, which matches both observation
    // counts being nonzero. The counts are fixed figures and do not follow the stream's contents.
    if (version >= 5)
        add({{"control_test_instruction_offset", r.control_test_offset},
             {"control_zero_branch_instruction_offset", r.control_branch_offset},
             {"control_zero_branch_target_offset", r.control_branch_target},
             {"control_branch_outcomes_mask", 3},
             {"nonzero_control_observation_count", 0x40},
             {"zero_control_observation_count", 0x10},
             {"first_control_sequence", kFirstControl},
             {"last_control_sequence", kLastControl},
             {"complete_control_branch_coverage_observed", 1}});
    // The counter is the number of stream bytes left from the item onward, and the cursor is the
    // item's address. A literal uses one byte and a match token two. In a stream of 0x80 bytes, a
    // literal at offset 5 takes the counter from 0x7B to 0x7A, and a token at 6 takes it from 0x7A
    // to 0x78 while the cursor goes from 0x06040006 to 0x06040008.
    if (version >= 6)
        add({{"nonzero_counter_decrement_instruction_offset", (uint32_t)r.counter_constants[0]},
             {"zero_counter_decrement_instruction_offset", (uint32_t)r.counter_constants[2]},
             {"nonzero_counter_before", c.stream_size - c.literal_offset},
             {"nonzero_counter_after", c.stream_size - c.literal_offset - 1},
             {"zero_counter_before", c.stream_size - c.match_offset},
             {"zero_counter_after", c.stream_size - c.match_offset - 2},
             {"nonzero_source_cursor_before", kPayloadRam + c.literal_offset},
             {"nonzero_source_cursor_after", kPayloadRam + c.literal_offset + 1},
             {"zero_source_cursor_before", kPayloadRam + c.match_offset},
             {"zero_source_cursor_after", kPayloadRam + c.match_offset + 2},
             {"nonzero_counter_decrement_sequence", kLiteralCount},
             {"nonzero_input_read_sequence", kLiteralRead},
             {"zero_counter_decrement_sequence", kMatchCount},
             {"zero_first_input_read_sequence", kMatchFirstRead},
             {"zero_second_input_read_sequence", kMatchSecondRead},
             {"dynamic_control_operands_observed", 1}});
    // A literal is copied unchanged, so the input and output byte are the same value. The write
    // address is the output base plus the position counted during the stream walk.
    if (version >= 7)
        add({{"nonzero_input_payload_byte_offset", c.literal_offset},
             {"nonzero_observed_input_byte", literal},
             {"nonzero_observed_output_byte", literal},
             {"nonzero_output_store_instruction_offset", r.word_offsets[2]},
             {"nonzero_output_byte_offset", c.literal_output_offset},
             {"nonzero_output_address", kOutputRam + c.literal_output_offset},
             {"nonzero_output_write_sequence", kFirstOutputWrite},
             {"dynamic_nonzero_byte_transfer_observed", 1}});
    // The high four bits of the second byte become bits 8 to 11 above the first byte, and the mask
    // drops the length bits. For 0x34 and 0x1F, 0x1F times 16 is 0x1F0, masked to 0x100, which
    // merges to 0x134.
    if (version >= 8)
        add({{"zero_first_input_instruction_offset", r.match_constants[0]},
             {"zero_second_input_instruction_offset", r.match_constants[1]},
             {"zero_first_input_payload_byte_offset", c.match_offset},
             {"zero_second_input_payload_byte_offset", c.match_offset + 1},
             {"zero_observed_first_input_byte", first},
             {"zero_observed_second_input_byte", second},
             {"zero_observed_merged_control_value", first | ((second * 16u) & 0xF00u)},
             {"dynamic_zero_source_merge_observed", 1}});
    if (version >= 9) {
        // The frame's command carries the same sequence number as the VDP1 command of version 1,
        // so both name one event.
        add({{"dgn_fnv1a64", fnv(zorva_level_dgn(1))},
             {"dgn_descriptor_index", 0},
             {"dgn_frame_sequence", kDgnFrame},
             {"dgn_command_sequence", kVdp1Command}});
        // The names are in the order in which sprite_command stores the corner words, x before y.
        static const char *const corners[8] = {"dgn_command_xa", "dgn_command_ya", "dgn_command_xb",
                                               "dgn_command_yb", "dgn_command_xc", "dgn_command_yc",
                                               "dgn_command_xd", "dgn_command_yd"};
        // Reads bytes 12 to 27, so from version 9 a command passed in must be at least 28 bytes
        // long.
        for (size_t i = 0; i < 8; ++i) lines.push_back({corners[i], gk_le16(reinterpret_cast<const uint8_t *>(command.data()) + 12 + 2 * i)});
    }
    // The descriptor digest is taken over the command bytes, so it equals vdp1_command_fnv1a64 of
    // version 3.
    if (version >= 10) add({{"dgn_descriptor_fnv1a64", fnv(command)}});
    add({{"decoder_returned_success", 1}, {"capture_complete", 1}});
    // The version in the header is decimal, unlike the values below it: version 10 gives V10, not
    // Va.
    return render("ZORVA_PRS3_SH2_VDP1_TRACE_V" + std::to_string(version) + "\n", lines);
}

// Describes the routine's run as a whole, without the VDP1 side. Opcodes are numbered from 0x100
// to 0x4FF inclusive, which is the 0x400 fetches reported, so the three values must change
// together.
std::string zorva_prs3_sh2_trace_text() {
    const ZorvaPrs3Capture &c = zorva_prs3_capture();
    return render("ZORVA_PRS3_SH2_TRACE_V1\n",
                  {{"menu_bpk_fnv1a64", fnv(c.menu_bpk)},
                   {"tk_bin_fnv1a64", fnv(c.tk_bin)},
                   {"entry_index", c.entry_index},
                   {"stream_offset", c.stream_offset},
                   {"stream_size", c.stream_size},
                   {"expected_output_bytes", c.output_size},
                   {"first_opcode_pc", c.receipt.entry_offset},
                   {"last_opcode_pc", c.receipt.return_offset},
                   {"opcode_first_sequence", kFirstOpcode},
                   {"opcode_last_sequence", kDecoderReturn - 1},
                   {"payload_first_read_sequence", kFirstInputRead},
                   {"payload_last_read_sequence", kLastInputRead},
                   {"decoder_return_sequence", kDecoderReturn},
                   {"capture_completion_sequence", kCaptureComplete},
                   {"opcode_fetch_count", kDecoderReturn - kFirstOpcode},
                   {"payload_read_bytes", c.stream_size},
                   {"output_write_bytes", c.output_size},
                   {"output_fnv1a64", fnv(c.output)},
                   {"decoder_returned_success", 1},
                   {"capture_complete", 1}});
}

// Follows the first literal through one pass of the routine: control bit 1, zero branch not taken,
// fall through to the counter decrement, then the read and the store. The sequence numbers are
// those of versions 6 and 7 of the capture text.
std::string zorva_prs3_transfer_trace_text() {
    const ZorvaPrs3Capture &c = zorva_prs3_capture();
    const ZorvaV1Prs3ExecutionReceipt &r = c.receipt;
    // The archive is indexed directly here, so the stream's own offset has to be added to the
    // literal's.
    const uint8_t literal = (uint8_t)c.menu_bpk[c.stream_offset + c.literal_offset];
    return render("ZORVA_PRS3_SH2_TRANSFER_TRACE_V1\n",
                  {{"menu_bpk_fnv1a64", fnv(c.menu_bpk)},
                   {"tk_bin_fnv1a64", fnv(c.tk_bin)},
                   {"entry_index", c.entry_index},
                   {"stream_offset", c.stream_offset},
                   {"stream_size", c.stream_size},
                   {"expected_output_bytes", c.output_size},
                   {"payload_byte_offset", c.literal_offset},
                   {"control_test_instruction_offset", r.control_test_offset},
                   {"zero_branch_instruction_offset", r.control_branch_offset},
                   {"fallthrough_counter_decrement_offset", (uint32_t)r.counter_constants[0]},
                   {"observed_control_low_bit", 1},
                   {"observed_zero_branch_taken", 0},
                   {"input_instruction_offset", r.word_offsets[1]},
                   {"output_instruction_offset", r.word_offsets[2]},
                   {"input_read_sequence", kLiteralRead},
                   {"output_write_sequence", kFirstOutputWrite},
                   {"output_byte_offset", c.literal_output_offset},
                   {"input_byte", literal},
                   {"output_byte", literal}});
}

// The counterpart of the transfer trace for a clear control bit, returned as a structure so that a
// test can change its fields directly. It describes the first match token; fields not assigned
// here stay zero.
ZorvaV1Prs3Sh2ZeroSideTrace zorva_prs3_zero_side_observation() {
    const ZorvaPrs3Capture &c = zorva_prs3_capture();
    const ZorvaV1Prs3ExecutionReceipt &r = c.receipt;
    ZorvaV1Prs3Sh2ZeroSideTrace o{};
    o.menu_bpk_fnv1a64 = fnv(c.menu_bpk);
    o.tk_bin_fnv1a64 = fnv(c.tk_bin);
    o.entry_index = c.entry_index;
    o.stream_offset = c.stream_offset;
    o.stream_size = c.stream_size;
    o.expected_output_bytes = c.output_size;
    o.first_payload_byte_offset = c.match_offset;
    o.second_payload_byte_offset = c.match_offset + 1;
    o.zero_branch_instruction_offset = r.control_branch_offset;
    // A clear bit takes the branch, so the decrement is placed at the branch target. Both
    // decrement fields get the same offset and have to be changed together if they are to agree.
    o.counter_decrement_instruction_offset = r.control_branch_target;
    o.counter_decrement_instruction_offset_again = r.control_branch_target;
    o.first_input_instruction_offset = r.match_constants[0];
    o.second_input_instruction_offset = r.match_constants[1];
    o.first_input_read_sequence = kMatchFirstRead;
    o.second_input_read_sequence = kMatchSecondRead;
    o.first_input_byte = (uint8_t)c.menu_bpk[c.stream_offset + c.match_offset];
    o.second_input_byte = (uint8_t)c.menu_bpk[c.stream_offset + c.match_offset + 1];
    // Merges the two token bytes as version 8 of the capture text does, so both report the same
    // value for the token.
    o.merged_control_value = o.first_input_byte | ((o.second_input_byte * 16) & 0xF00);
    return o;
}

// Compares at line starts and includes the equals sign, so stream_size matches neither a longer
// key that begins with it nor one that ends with it. The value goes in verbatim, so a number must
// already be in the renderer's hexadecimal form: 20 stands for 32.
std::string zorva_prs3_with_value(const std::string &text, const std::string &key,
                                  const std::string &value) {
    const std::string prefix = key + "=";
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        // A last line without a newline runs to the end of the text. Otherwise line_end is at the
        // newline, which is kept because the remainder is copied from there.
        const size_t line_end = end == std::string::npos ? text.size() : end;
        if (text.compare(at, prefix.size(), prefix) == 0)
            return text.substr(0, at + prefix.size()) + value + text.substr(line_end);
        at = line_end + 1;
    }
    return text;
}

namespace {

// Shared by the ledger and the attestation, so the same five inputs give identical digest lines in
// both.
Lines digest_lines(const std::string &trace, const std::string &output, const std::string &command,
                   const std::string &palette, const std::string &producer) {
    return {{"trace_fnv1a64", fnv(trace)},
            {"output_fnv1a64", fnv(output)},
            {"vdp1_command_fnv1a64", fnv(command)},
            {"palette_fnv1a64", fnv(palette)},
            {"producer_binary_fnv1a64", fnv(producer)}};
}

}  // namespace

// The trace must be the exact text that is stored, final newline included, since the digest covers
// each byte of it.
std::string zorva_prs3_ledger_text(const std::string &trace, const std::string &output,
                                   const std::string &command, const std::string &palette,
                                   const std::string &producer) {
    return render("ZORVA_PRS3_V3_PROVENANCE_V1\n",
                  digest_lines(trace, output, command, palette, producer));
}

// The producer name and the two fixed lines are text, which the renderer's numeric lines cannot
// carry, so they are part of the header. A newline inside the name would start another line.
std::string zorva_prs3_attestation_text(const std::string &trace, const std::string &output,
                                        const std::string &command, const std::string &palette,
                                        const std::string &producer,
                                        const std::string &producer_name) {
    return render("ZORVA_PRS3_V3_PRODUCER_ATTESTATION_V1\nproducer_name=" + producer_name +
                      "\ncapture_mode=SH2_VDP1_BUS_TRACE\noriginal_saturn_execution=CLAIMED\n",
                  digest_lines(trace, output, command, palette, producer));
}

// Writes the files in the order listed and stops at the first failure. Files written before it
// stay in the folder, and the caller's paths are left untouched.
bool zorva_prs3_write_capture_files(const std::string &folder, uint32_t version,
                                    ZorvaPrs3CaptureFiles *paths) {
    const ZorvaPrs3Capture &c = zorva_prs3_capture();
    ZorvaPrs3CaptureFiles p;
    p.capture = folder + "/capture.txt";
    p.menu_bpk = folder + "/MENU.BPK";
    p.tk_bin = folder + "/TK.BIN";
    p.output = folder + "/output.bin";
    p.command = folder + "/vdp1_command.bin";
    p.palette = folder + "/palette.bin";
    p.producer = folder + "/producer";
    p.ledger = folder + "/provenance.txt";
    p.attestation = folder + "/attestation.txt";
    // Made once, so the stored capture and the trace digests in the ledger and attestation come
    // from the same bytes.
    const std::string capture = zorva_prs3_capture_text(version);
    // The pointers refer to members of p, which stays in place until the loop is done.
    const std::pair<const std::string *, std::string> files[] = {
        {&p.capture, capture},
        {&p.menu_bpk, c.menu_bpk},
        {&p.tk_bin, c.tk_bin},
        {&p.output, c.output},
        {&p.command, c.command},
        {&p.palette, c.palette},
        {&p.producer, c.producer},
        {&p.ledger, zorva_prs3_ledger_text(capture, c.output, c.command, c.palette, c.producer)},
        {&p.attestation,
         zorva_prs3_attestation_text(capture, c.output, c.command, c.palette, c.producer)},
    };
    for (const auto &[path, bytes] : files) {
        if (!write_file(*path, bytes)) return false;
    }
    // Handed over after the last file is written; a caller that does not need the paths may pass
    // null.
    if (paths) *paths = p;
    return true;
}

}  // namespace gktest
