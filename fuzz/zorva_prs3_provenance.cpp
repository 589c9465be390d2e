// Feeds provenance ledgers and producer attestations to title E's PRS3
// capture checks, beside a fixed capture set written from the synthetic
// disc (its capture text, sidecars and producer file): the first byte
// picks the ledger or the attestation, the rest is the file. A verdict
// needs every digest of its file to match, and an attestation never passes
// without its header and its fixed lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_prs3_capture.h"
#include "zorva/tools/zorva_prs3_capture_files.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct Set {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    gktest::ZorvaPrs3CaptureFiles paths;
    ZorvaV1Prs3CaptureSidecarCheck sidecars{};
    ZorvaV1Prs3ProvenanceCheck provenance{};
    Set() {
        const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
        std::string error;
        check(catalogue.install("digest zorva-en-menu " + gktest::md5_of(c.menu_bpk) +
                                    "\ndigest zorva-tk-bin " + gktest::md5_of(c.tk_bin) + "\n",
                                &error));
        check(gktest::zorva_prs3_write_capture_files(dir.path(), 3, &paths));
        check(zorva_v1_prs3_vdp1_capture_validate_raw_sidecars(
                  paths.capture.c_str(), paths.menu_bpk.c_str(), paths.tk_bin.c_str(),
                  paths.output.c_str(), paths.command.c_str(), paths.palette.c_str(),
                  &sidecars) == 1);
        check(ledger(&provenance) == 1);
    }
    int ledger(ZorvaV1Prs3ProvenanceCheck *out) const {
        return zorva_v1_prs3_vdp1_capture_validate_provenance(
            paths.ledger.c_str(), paths.capture.c_str(), paths.output.c_str(),
            paths.command.c_str(), paths.palette.c_str(), paths.producer.c_str(), &sidecars, out);
    }
};

Set &set() {
    static Set *s = new Set();  // kept for the whole run
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    Set &s = set();
    const std::string file(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        check(gktest::write_file(s.paths.ledger, file));
        ZorvaV1Prs3ProvenanceCheck p;
        const int verdict = s.ledger(&p);
        check((uint32_t)verdict == p.verdict && p.prerequisites == 1);
        if (verdict) check(p.parsed && p.trace && p.output && p.command && p.palette && p.producer);
        if (!p.parsed) check(!p.trace && !p.output && !p.command && !p.palette && !p.producer);
    } else {
        check(gktest::write_file(s.paths.attestation, file));
        ZorvaV1Prs3ProducerAttestation a;
        const int verdict = zorva_v1_prs3_vdp1_capture_validate_producer_attestation(
            s.paths.attestation.c_str(), s.paths.capture.c_str(), s.paths.output.c_str(),
            s.paths.command.c_str(), s.paths.palette.c_str(), s.paths.producer.c_str(),
            &s.sidecars, &s.provenance, &a);
        check((uint32_t)verdict == a.verdict);
        if (verdict) check(a.header && a.lines && a.producer_digest && a.sidecar_digests);
        if (!a.lines) check(!a.producer_digest && !a.sidecar_digests);
        ZorvaV1Prs3MenuUploadReview r;
        const int reviewed =
            zorva_v1_prs3_vdp1_capture_review_menu_bpk_upload(&s.sidecars, &s.provenance, &a, &r);
        check(reviewed == verdict);
    }
    return 0;
}
