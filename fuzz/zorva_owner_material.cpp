// Feeds bytes to title E's owner-material readers: as a capture file
// against a target, and as a campaign artifact against an admitted
// campaign of three captures. The first byte picks the reader and whether
// the bytes stand alone or are laid over the writer's good file (xor, cut
// to the input's length), so that mutations reach past the header. Every
// answer is 0 or 1, a length flag stands only for a file of the declared
// length, and no payload digest is taken without it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/zorva_capture_artifacts.h"
#include "zorva/tools/zorva_owner_material.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct Fixture {
    gktest::ZorvaOwnerCapture capture = gktest::zorva_owner_material_capture(1, 1);
    std::vector<ZorvaV1OwnerMaterialCampaignTriple> triples =
        gktest::zorva_owner_material_triples(3);
    ZorvaV1OwnerMaterialCampaign campaign{};
    std::vector<uint8_t> artifact;
    Fixture() {
        check(capture.admission.admitted == 1);
        check(zorva_v1_owner_material_capture_campaign_admit(triples.data(), 3, &campaign) == 1);
        artifact = gktest::zorva_owner_campaign_artifact(campaign);
    }
};

const Fixture &fixture() {
    static const Fixture *f = new Fixture();  // kept for the whole run
    return *f;
}

std::vector<uint8_t> overlay(const std::vector<uint8_t> &good, const uint8_t *data, size_t size) {
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i) b[i] = (i < good.size() ? good[i] : 0) ^ data[i];
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const Fixture &f = fixture();
    const uint8_t mode = data[0] & 3;
    const std::vector<uint8_t> input(data + 1, data + size);
    const std::vector<uint8_t> &good = mode < 2 ? f.capture.bytes : f.artifact;
    const std::vector<uint8_t> bytes = mode & 1 ? overlay(good, input.data(), input.size()) : input;
    if (mode < 2) {
        ZorvaV1OwnerMaterialAdmission a;
        const int r = zorva_v1_owner_material_capture_admit(&f.capture.target, bytes.data(),
                                                            bytes.size(), &a);
        check(r == 0 || r == 1);
        check(a.always_one[0] == 1 && a.always_one[1] == 1);
        check(a.length || !a.payload_digest);
        check(!r || (a.file_length == bytes.size() && a.payload_size + 160u == bytes.size()));
    } else {
        ZorvaV1OwnerMaterialCampaignAdmission a;
        const int r = zorva_v1_owner_material_capture_campaign_artifact_admit(
            &f.campaign, bytes.data(), bytes.size(), &a);
        check(r == 0 || r == 1);
        check(!a.length || bytes.size() == 32u + 56u * 3u);
        check(a.length || !a.entries_digest);
        check(!r || bytes == f.artifact);
    }
    return 0;
}
