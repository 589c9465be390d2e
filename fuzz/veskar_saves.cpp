// Feeds bytes to title D's save readers: the Backup RAM classification, body
// and record decodes and the template encoder (the input laid over a
// well-formed image so the slots are reached), and the save-RAM gzip header
// check, payload probe and payload diff; and, through a scratch file, the
// resume evaluation and the managed-marker match.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "veskar/saves/veskar_v1_pce_bram.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/saves/veskar_v1_srm.h"

namespace {

std::vector<uint8_t> canonical_image() {
    std::vector<uint8_t> b(VESKAR_BRAM_IMAGE_SIZE, 0);
    std::memcpy(b.data(), "HUBM", 4);
    b[16] = 425 & 0xFF;
    b[17] = 425 >> 8;
    b[21] = 11;
    std::memcpy(&b[22], "TKS-SG.001", 10);
    for (int s = 0; s < 3; ++s) b[32 + 136 * s] = 1;
    return b;
}

VeskarV1SrmEnvelope envelope_of(const uint8_t *p, size_t n) {
    VeskarV1SrmEnvelope e{};
    const size_t edge = n < 16 ? n : 16;
    e.body_length = n;
    e.whole_hash = veskar_v1_srm_content_hash(p, n);
    e.head_hash = veskar_v1_srm_content_hash(p, edge);
    e.tail_hash = veskar_v1_srm_content_hash(n ? p + n - edge : p, edge);
    e.body_flags[0] = e.body_flags[1] = 1;
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    VeskarV1PceBramInfo info;
    VeskarV1PceBramBody body;
    VeskarV1PceBramRecord record;
    veskar_v1_pce_bram_classify(data, size, &info);
    veskar_v1_pce_bram_decode_original_body(data, size, &body);
    veskar_v1_pce_bram_decode_original_record(data, size, &record);

    // The input over the canonical image from the slot area on.
    static const std::vector<uint8_t> base = canonical_image();
    std::vector<uint8_t> image = base;
    std::memcpy(image.data() + 32, data, size < image.size() - 32 ? size : image.size() - 32);
    const int verdict = veskar_v1_pce_bram_classify(image.data(), image.size(), &info);
    if (verdict != 1 || !info.layout_known) std::abort();
    std::vector<uint8_t> out(VESKAR_BRAM_IMAGE_SIZE);
    if (veskar_v1_pce_bram_decode_original_body(image.data(), image.size(), &body)) {
        const std::vector<uint8_t> before = out;
        if (veskar_v1_pce_bram_encode_original_record(image.data(), image.size(), &body, out.data(),
                                                      out.size())) {
            // Writing a body back into its own template changes nothing.
            if (out != image) std::abort();
        } else if (out != before) {
            std::abort();
        }
    }

    VeskarV1SrmHeaderReceipt header;
    if (veskar_v1_srm_header_receipt(data, size, &header) && header.length > size) std::abort();
    static std::vector<uint8_t> inflated(1 << 16);
    size_t got = 0;
    const int probe =
        veskar_v1_srm_probe_gzip_payload(data, size, inflated.data(), inflated.size(), &got);
    if (probe < -7 || probe > 1 || got > inflated.size()) std::abort();

    const size_t half = size / 2;
    const VeskarV1SrmEnvelope l = envelope_of(data, half),
                              r = envelope_of(data + half, size - half);
    VeskarV1SrmPayloadDiff diff;
    if (!veskar_v1_srm_compare_authenticated_payloads(&l, data, half, &r, data + half, size - half,
                                                      &diff))
        std::abort();
    if (diff.differing_bytes > (half > size - half ? half : size - half)) std::abort();

    // The resume evaluation takes the image the variable names; the marker
    // beside it is the input itself.
    static const std::string save = fuzzfile::scratch_path("veskar-save", ".bram");
    static const std::string marker = save + ".glimmerak-managed";
    static const bool registered = (fuzzfile::scratch_files().push_back(marker), true);
    (void)registered;
    fuzzfile::put(save, image.data(), image.size());
    fuzzfile::put(marker, data, size);
    setenv("GLIMMERAK_VESKAR_BRAM_PATH", save.c_str(), 1);
    VeskarV1SaveResume resume;
    veskar_v1_startup_save_resume_evaluate("", &resume);
    if (resume.bram_path[0] && !info.restorable) std::abort();
    char report[1024];
    if (veskar_v1_startup_save_resume_format(&resume, report, sizeof report) >= sizeof report)
        std::abort();
    veskar_v1_startup_managed_marker_matches_bytes(save.c_str(), image.data());
    veskar_v1_startup_is_pce_bram_managed_save(save.c_str());
    return 0;
}
