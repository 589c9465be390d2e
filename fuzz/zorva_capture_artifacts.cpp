// Feeds bytes to title E's launcher artifact readers, one of the four
// formats picked by the first byte: laid over the writer's good artifact
// (xor, cut to the input's length) or standing alone, then verified
// against a requirement built as the launcher builds one and imported on
// an engine with the synthetic level 1 loaded. Every answer is 0 or 1; a
// verified artifact is exactly its header and declared payload long; an
// unverified one records no digest of the file. The replay requirements
// are built on the engine's direct level record, so the writer's artifacts
// of those two formats import.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_capture_artifacts.h"
#include "zorva/tools/zorva_capture_requirements.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/world/zorva_level_load.h"

namespace {

// The first input builds one shared fixture: a synthetic edition on disk, an engine with level 1
// loaded, a capture requirement for each of the four formats and a good artifact to match. Each
// input then selects a format, and its bytes go through that format's verifier and, except for
// PRS3, its importer. agree() compares the answer with the record the call filled in. The engine
// and requirements are not rebuilt between inputs, so a change an import makes to them is still
// there for the next one.
void check(bool ok) {
    if (!ok) std::abort();
}

// Has the 64 characters of a SHA-256 in hex. The same text goes into the admissions and into the
// later verify and import calls, so the two sides agree on it.
const std::string kText(64, 'e');

template <class Requirement>
void as_built(Requirement *r) {
    r->head = {1, 1, 0, 0, 1};
    std::memcpy(r->texts.capture_sha256, kText.c_str(), 65);
    std::memcpy(r->texts.artifact_sha256, kText.c_str(), 65);
    r->fixed_set = 1;
}

// Holds what the inputs share. The constructor's steps depend on each other and abort on the first
// failure, so once it returns, the requirements and artifacts are complete.
struct Loaded {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    ZorvaEngine *engine = static_cast<ZorvaEngine *>(std::calloc(1, sizeof(ZorvaEngine)));
    ZorvaV1LevDirectCorpus *lev =
        static_cast<ZorvaV1LevDirectCorpus *>(std::calloc(1, sizeof(ZorvaV1LevDirectCorpus)));
    ZorvaV1SlevSalDirectCorpus *sound = static_cast<ZorvaV1SlevSalDirectCorpus *>(
        std::calloc(1, sizeof(ZorvaV1SlevSalDirectCorpus)));
    ZorvaV1SlevSalCaptureRequirement slev{};
    ZorvaV1Prs3MaterialCaptureRequirement prs3{};
    ZorvaV1Vdp1CaptureRequirement vdp1{};
    ZorvaV1TopologyCaptureRequirement topology{};
    // Indexed by the same kind value the switch uses, so the order of the four assignments must
    // follow the format constants.
    std::vector<uint8_t> good[4];
    Loaded() {
        std::string error;
        // The pointers are tested first, and the edition is written only if the three allocations
        // succeeded. The later steps read the folder that this call fills.
        check(engine && lev && sound && gktest::write_zorva_edition(dir.path(), &paths, &error));
        check(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error));
        check(zorva_v1_init(engine, paths.extracted.c_str()) == 0);
        engine->game.started = 1;
        check(zorva_v1_load_level(engine, 1) == 0);
        check(zorva_v1_lev_corpus_discover_direct(paths.extracted.c_str(), lev) == 1);
        check(zorva_v1_slev_sal_assets_discover_direct(paths.extracted.c_str(), sound) == 1);

        // This record is used twice: the admission makes the requirement from it, and the layout
        // call below makes the good artifact from it. A value changed between the two uses would
        // make them disagree.
        ZorvaV1SlevSalStartupAdmission s{};
        s.head.admitted = 1;
        s.head.fixed[0] = s.head.fixed[1] = s.head.fixed[2] = 1;
        s.head.level = 1;
        s.head.host = {0x7000, 0x8000, 64};
        for (int i = 0; i < 4; ++i) {
            s.status[i] = 1;
            // The digests differ, 0x1000 to 0x1003, so two of them swapped would not pass as
            // equal.
            s.digests[i] = 0x1000u + (uint64_t)i;
        }
        s.task_body.row.digests[0] = 0x5005;
        check(zorva_v1_launcher_admit_m12_m11_slev_sal_capture_required(&s, kText.c_str(), 1,
                                                                        kText.c_str(), &slev) == 1);
        ZorvaV1Prs3MaterialAdmission m{};
        m.admitted = 1;
        m.present[0] = m.present[1] = m.proof[0] = m.proof[1] = 1;
        m.identity[0] = 11;
        m.output_fnv1a64 = 0x99;
        check(zorva_v1_launcher_admit_m12_m11_prs3_material_capture_required(
                  &m, kText.c_str(), kText.c_str(), &prs3) == 1);
        // The replay requirements stand on the engine's own direct level
        // record, set under the request's token, so a good artifact imports.
        ZorvaV1CaptureReplayRequest q{};
        q.valid = 1;
        for (uint32_t &w : q.proof) w = 1;
        q.level = 1;
        // The request states its numbers twice: restated holds 7, 8 and 9, repeating host_token,
        // values[0] and values[1]. A change to one must be made to its pair as well.
        q.host_token = q.restated[0] = 7;
        q.values[0] = q.restated[1] = 8;
        q.values[1] = q.restated[2] = 9;
        auto adjacency = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
        // Walks the level's objects until one yields an adjacency receipt that the corpus also
        // admits. The order within the condition matters, as the admission reads the receipt just
        // built, and a level with no such object aborts below. The request must already be filled
        // in, because its token is passed here.
        int set = 0;
        for (int i = 0; i < engine->level->object_count && !set; ++i)
            set = zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(
                      engine, i, adjacency.get()) == 1 &&
                  zorva_v1_lev_corpus_admit_m11_dungeon_no_draw(engine, lev, q.host_token, 1,
                                                                adjacency.get()) == 1;
        check(set == 1);
        ZorvaV1Structure2FaceReplayTarget face;
        ZorvaV1Structure3TopologyReplayTarget top;
        check(zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(engine, lev, &q,
                                                                                &face) == 1);
        check(zorva_v1_launcher_build_m11_structure3_topology_capture_replay_target(engine, lev, &q,
                                                                                    &top) == 1);
        check(zorva_v1_launcher_admit_m12_m11_vdp1_capture_required(
                  engine, lev, &q, &face, kText.c_str(), 1, kText.c_str(), &vdp1) == 1);
        check(zorva_v1_launcher_admit_m12_m11_structure3_topology_capture_required(
                  engine, lev, &q, &top, kText.c_str(), 1, kText.c_str(), &topology) == 1);
        good[0] = gktest::zorva_artifact_bytes(gktest::zorva_slev_sal_artifact_layout(s));
        good[1] = gktest::zorva_artifact_bytes(gktest::zorva_prs3_artifact_layout(m));
        // The last two layouts come from the evidence inside the requirements, so they can only be
        // made after both admissions.
        good[2] = gktest::zorva_artifact_bytes(gktest::zorva_vdp1_artifact_layout(vdp1.evidence));
        good[3] =
            gktest::zorva_artifact_bytes(gktest::zorva_topology_artifact_layout(topology.evidence));
    }
};

Loaded &loaded() {
    static Loaded *l = new Loaded();  // kept for the whole run
    return *l;
}

// Takes the record by reference on purpose: the caller passes the call that fills it and the
// record itself in one argument list, and the fields are read only in here, after that call has
// returned. A copy could be taken before the call ran.
void agree(int r, const ZorvaV1CaptureArtifactCheck &c, size_t size) {
    check(r == 0 || r == 1);
    check(c.length || !c.payload);
    if (r) {
        // The sum is made in 64 bits so that a huge declared payload cannot wrap round to the real
        // size: 64 + 0xFFFFFFF0 stays 4294967344, where 32 bits would give 48.
        check(c.file_length == size && c.header_size + (uint64_t)c.payload_length == size);
    } else {
        check(c.file_length == 0 && c.file_fnv1a64 == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    Loaded &l = loaded();
    // The low two bits choose the format and bit 2 chooses the overlay, so a first byte of 6 means
    // format 2 laid over its good artifact.
    const uint32_t kind = data[0] & 3;
    std::vector<uint8_t> b(data + 1, data + size);
    // With xor, a zero input byte keeps the good byte and any other value changes just that one,
    // so small inputs make small damage. Zeros of the artifact's full length reproduce it exactly,
    // a shorter input cuts it off, and bytes past its end stay as given.
    if (data[0] & 4)
        for (size_t i = 0; i < b.size(); ++i) b[i] ^= i < l.good[kind].size() ? l.good[kind][i] : 0;
    const char *t = kText.c_str();
    ZorvaV1CaptureArtifactCheck c;
    switch (kind) {
    case ZORVA_CAPTURE_SLEV_SAL:
        agree(zorva_v1_launcher_verify_m11_slev_sal_local_artifact(&l.slev, b.data(), b.size(), &c),
              c, b.size());
        agree(zorva_v1_launcher_import_m11_slev_sal_capture(l.engine, l.sound, &l.slev, b.data(),
                                                            b.size(), &c),
              c, b.size());
        break;
    case ZORVA_CAPTURE_PRS3:
        agree(zorva_v1_launcher_verify_m11_prs3_material_local_artifact(&l.prs3, b.data(), b.size(),
                                                                        &c),
              c, b.size());
        break;
    case ZORVA_CAPTURE_VDP1:
        agree(zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(
                  &l.vdp1, t, t, b.data(), b.size(), &c),
              c, b.size());
        agree(zorva_v1_launcher_import_m11_structure2_face_vdp1_capture(l.engine, l.lev, &l.vdp1, t,
                                                                        t, b.data(), b.size(), &c),
              c, b.size());
        break;
    // The mask leaves only 0 to 3, so this branch takes the one remaining format, topology.
    default:
        agree(zorva_v1_launcher_verify_m11_structure3_topology_local_artifact(
                  &l.topology, t, t, b.data(), b.size(), &c),
              c, b.size());
        agree(zorva_v1_launcher_import_m11_structure3_topology_capture(
                  l.engine, l.lev, &l.topology, t, t, b.data(), b.size(), &c),
              c, b.size());
        break;
    }
    return 0;
}
