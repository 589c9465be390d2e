// Feeds bytes to title E's structure-3 capture manifest parser and, with a
// valid manifest made first, to the producer attestation parser: a manifest
// is either refused (reset, only its set flag) or valid with every limit
// and its sequence order holding; an attestation never proves execution.
// The input's first byte picks the reader, the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zorva/tools/zorva_structure3_capture.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const char kManifest[] =
    "ZORVA_STRUCTURE3_SATURN_CAPTURE_V1\ncapture_session_fnv1a64=5e55\ndgn_fnv1a64=d9\n"
    "structure3_payload_fnv1a32=3\ntyped_mesh_corpus_fnv1a32=d3f42b1f\nentry_index=1\n"
    "face_ordinal=0\nface_row_fnv1a32=7\nreferenced_vertex_rows_fnv1a32=8\n"
    "normal_row_fnv1a32=9\nfill_selector=800\nentry_byte_offset=40\nvertex_byte_offset=68\n"
    "face_byte_offset=98\nnormal_byte_offset=c8\nvertex_count=4\nface_count=1\n"
    "texture_span_bytes=20\ntexture_span_fnv1a64=1\npalette_state_bytes=20\n"
    "palette_state_fnv1a64=2\nvdp1_state_bytes=80000\nvdp1_state_fnv1a64=3\n"
    "transform_state_bytes=12\ntransform_state_fnv1a64=4\nnormal_culling_state_bytes=9\n"
    "normal_culling_state_fnv1a64=5\nvdp1_command_bytes=20\nvdp1_command_fnv1a64=6\n"
    "texture_span_sequence=b\npalette_state_sequence=c\nvdp1_state_sequence=d\n"
    "transform_state_sequence=e\nnormal_culling_state_sequence=f\nvdp1_command_sequence=10\n"
    "first_sequence=a\nlast_sequence=14\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const char *text = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    if (data[0] & 1) {
        ZorvaV1Structure3CaptureManifest m;
        const int ok = zorva_v1_dgn_structure3_capture_manifest_parse(text, length, &m);
        check(m.set_flag == 1 && m.clear_flags[0] == 0 && m.clear_flags[1] == 0);
        if (!ok) {
            ZorvaV1Structure3CaptureManifest reset{};
            reset.set_flag = 1;
            check(std::memcmp(&m, &reset, sizeof m) == 0);
            return 0;
        }
        check(m.valid && m.parsed && m.capture_session_fnv1a64 && m.dgn_fnv1a64 &&
              m.vertex_count && m.face_count &&
              trace_sequence_is_valid(&m) && capture_trace_order_fnv1a64(&m) != 0);
        for (uint32_t i = 0; i < ZORVA_STRUCTURE3_LANES; ++i)
            check(m.lane_bytes[i] && m.lane_fnv1a64[i] && m.lane_sequences[i] > m.first_sequence &&
                  m.lane_sequences[i] < m.last_sequence);
        return 0;
    }
    static ZorvaV1Structure3CaptureManifest manifest;
    static const bool made =
        zorva_v1_dgn_structure3_capture_manifest_parse(kManifest, sizeof kManifest - 1, &manifest);
    check(made);
    ZorvaV1Structure3ProducerAttestation a;
    ZorvaV1Structure3AttestationReceipt r;
    const int ok = zorva_v1_dgn_structure3_capture_producer_attestation_parse(
        text, length, &manifest, 0x9D0D, &a, &r);
    check(a.execution_proven == 0 && (uint32_t)ok == r.result);
    if (ok)
        check(r.parsed && r.producer_binary_matched && a.capture_session_fnv1a64 == 0x5E55 &&
              a.capture_bundle_fnv1a64 && a.capture_trace_order_fnv1a64);
    return 0;
}
