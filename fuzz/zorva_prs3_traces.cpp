// Feeds texts to title E's PRS3 trace readers and binds what they accept to
// the synthetic MENU.BPK and TK.BIN: the first byte picks the SH-2 capture
// trace, the transfer trace or the SH-2/VDP1 capture schema, the rest is
// the text. A text is accepted whole or not at all, every verdict stands on
// its own flags, and a later schema section never binds without its flag.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/zorva_prs3_capture.h"
#include "zorva/tools/zorva_prs3_capture_schema.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

void capture_trace(const std::string &text, const gktest::ZorvaPrs3Capture &c) {
    ZorvaV1Prs3CaptureTraceSchema s;
    const int parsed = zorva_v1_prs3_capture_trace_schema_parse(text.c_str(), text.size(), &s);
    check((uint32_t)parsed == s.valid && s.valid == s.evaluated);
    if (parsed) check(s.expected_output_bytes == s.output_write_bytes && s.stream_size >= s.payload_read_bytes);
    ZorvaV1Prs3CaptureTraceBind b;
    const int bound = zorva_v1_prs3_capture_trace_schema_bind_assets(
        &s, u8(c.menu_bpk), c.menu_bpk.size(), u8(c.tk_bin), c.tk_bin.size(), &b);
    check(!bound || (parsed && b.menu_bpk_digest && b.tk_bin_digest && b.stream));
    check((uint32_t)bound == b.verdict && b.verdict == b.verdict_again);
}

void transfer_trace(const std::string &text, const gktest::ZorvaPrs3Capture &c) {
    ZorvaV1Prs3Sh2TransferTrace t;
    ZorvaV1Prs3Sh2TransferBind b;
    const int bound = zorva_v1_prs3_sh2_transfer_trace_parse_and_bind(
        text.c_str(), text.size(), u8(c.menu_bpk), c.menu_bpk.size(), u8(c.tk_bin),
        c.tk_bin.size(), 1, &t, &b);
    check((uint32_t)bound == b.verdict);
    check(b.computed == t.valid);
    if (t.valid) check(t.input_byte <= 0xFF && t.output_byte <= 0xFF && t.input_read_sequence < t.output_write_sequence);
    if (bound)
        check(t.valid && b.instruction && b.control_path && b.payload_byte && b.stream &&
              t.input_byte == t.output_byte && t.observed_zero_branch_taken == 0);
}

void capture_schema(const std::string &text, const gktest::ZorvaPrs3Capture &c) {
    ZorvaV1Prs3Vdp1CaptureSchema s;
    const int parsed = zorva_v1_prs3_vdp1_capture_schema_parse(text.c_str(), text.size(), &s);
    check((uint32_t)parsed == s.valid);
    if (parsed) {
        check(s.version >= 1 && s.version <= 10 && s.capture_complete == 1);
        check(s.texture_flag == (s.version >= 2) && s.command_flag[0] == (s.version >= 3) &&
              s.dgn_flag == (s.version >= 9));
        if (s.version < 10) check(s.dgn_descriptor_fnv1a64 == 0);
    }
    ZorvaV1Prs3Vdp1CaptureBind b;
    const int bound = zorva_v1_prs3_vdp1_capture_schema_bind_assets(
        &s, u8(c.menu_bpk), c.menu_bpk.size(), u8(c.tk_bin), c.tk_bin.size(), &b);
    check((uint32_t)bound == b.verdict && b.verdict == b.verdict_again);
    if (bound) check(parsed && b.stream && b.payload_digest && b.menu_bpk_digest && b.tk_bin_digest);
    check(b.command_flag[0] <= b.verdict && b.texture_flag <= b.verdict);
    ZorvaV1Prs3DecoderReadiness r;
    const int ready = zorva_v1_prs3_decoder_readiness_bind_capture(
        &s, u8(c.menu_bpk), c.menu_bpk.size(), u8(c.tk_bin), c.tk_bin.size(), &r);
    if (ready) check(bound && s.version >= 5 && r.input_span && r.output_span && r.control);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    // The text is NUL-terminated as the capture file reader hands it over.
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: capture_trace(text, c); break;
    case 1: transfer_trace(text, c); break;
    default: capture_schema(text, c); break;
    }
    return 0;
}
