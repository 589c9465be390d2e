// Title D's IPL loader search, stage-two hand-off and initial-level readers
// on fuzzed images, each installed under its own digest through a catalogue
// of this target's own. The input is read twice: as a whole image (as the
// US BIN and as the US ISO), and spread over the sectors the boot chain
// reads (IPL information sector, IPL loader, header records, stage two,
// dynamic payload, initial level) of an otherwise blank US BIN, so that the
// deeper checks are reached. The semantic hand-off and the route receipts
// take the same images, and the stage-3 manifest a found payload carries is
// mapped onto them. Answers stay within their codes, and found records name
// places inside the image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/veskar_row_catalogue.h"
#include "veskar/trace/veskar_v1_stage2_handoff.h"
#include "veskar/trace/veskar_v1_stage3_manifest_tools.h"
#include "veskar/formats/veskar_v1_track02_initial_level.h"
#include "veskar/formats/veskar_v1_track02_route_receipts.h"
#include "veskar/formats/veskar_v1_track02_semantic.h"

namespace vk = gktest::veskar;

namespace {

constexpr size_t kRaw = 2352;

// The manifest the payload carries, mapped onto the image: its corpus, its
// sector span and single entries' boundaries name sectors inside it.
void check_manifest(const uint8_t *image, size_t size, const VeskarV1Stage2Payload &payload) {
    static VeskarV1Stage3Manifest manifest;
    if (veskar_v1_stage3_manifest_evidence_from_payload(image, size, &payload, &manifest) != 1) return;
    VeskarV1Stage3ManifestComparison same;
    if (veskar_v1_stage3_manifest_compare(&manifest, &manifest, &same) != 0) std::abort();
    VeskarV1Stage3CorpusCorrelation corpus;
    const int mapped = veskar_v1_stage3_descriptor_corpus_media_correlation_from_manifest(image, size, &manifest,
                                                                                          &corpus);
    if (mapped < 0 || mapped > 1 || (mapped == 1 && (corpus.lowest_sector > corpus.highest_sector ||
                                                     (uint64_t)corpus.highest_sector >= size / kRaw)))
        std::abort();
    static VeskarV1Stage3RecordSpan span;
    const int spanned = veskar_v1_stage3_descriptor_record_span_from_corpus(&manifest, &corpus, &span);
    if (spanned < 0 || spanned > 1 || (spanned == 1 && (span.span_length > VESKAR_STAGE3_SPAN_SECTORS ||
                                                        !veskar_v1_stage3_descriptor_record_span_contains(
                                                            &span, span.lowest_sector))))
        std::abort();
    for (uint64_t entry : {0u, 217u}) {
        VeskarV1Stage3DescriptorBoundary b;
        const int found = veskar_v1_stage3_descriptor_record_boundary_from_manifest(image, size, &manifest, entry, &b);
        if (found < 0 || found > 1 || (found == 1 && b.raw_offset + kRaw > size)) std::abort();
    }
}

void check(const uint8_t *image, size_t size, const char *md5) {
    VeskarV1Track02IplLoader loader;
    const int found = veskar_v1_track02_find_ipl_loader(image, size, md5, &loader);
    if (found < -2 || found > 1 || (found == 1) != (loader.found == 1)) std::abort();
    if (found == 1 && (loader.stage2_sector + 17) * kRaw > size) std::abort();
    VeskarV1Stage2Payload payload;
    const int inspected = veskar_v1_track02_inspect_stage2_dynamic_payload(image, size, md5, &payload);
    if (inspected < -2 || inspected > 1) std::abort();
    if (inspected == 1 && payload.user_offset + 2048 > size) std::abort();
    if (inspected == 1) check_manifest(image, size, payload);
    static VeskarV1Stage2Handoff handoff;
    const int handed = veskar_v1_stage2_runtime_handoff_from_original_media(image, size, md5, &handoff);
    if (handed < 0 || handed > 1 || (handed == 0 && handoff.ok)) std::abort();
    static VeskarV1Track02InitialLevelBinding binding;
    const int bound = veskar_v1_track02_bind_initial_level_candidate(image, size, md5, 7388678, &binding);
    if (bound < -5 || bound > 1) std::abort();
    if (bound == 1 && binding.candidate.offset + binding.candidate.length > size) std::abort();
    VeskarV1Track02ObjectBoundary boundary;
    const int placed = veskar_v1_track02_capture_initial_level_object_boundary(image, size, md5, &boundary);
    if (placed < -2 || placed > 1) std::abort();
    if (placed == 1 && boundary.end_image_offset + boundary.tail_length > size) std::abort();
    VeskarV1Track02InitialLevelEnvelope envelope;
    const int decoded = veskar_v1_track02_decode_initial_level_envelope(image, size, md5, &envelope);
    if (decoded < -2 || decoded > 1) std::abort();
    static VeskarV1Track02InitialObjectTable objects;
    const int table = veskar_v1_track02_decode_initial_level_object_table(image, size, md5, &objects);
    if (table < -2 || table > 1) std::abort();
    static VeskarV1Track02StartupSemanticHandoff handoff_record;
    const int semantic = veskar_v1_track02_bind_startup_semantic_handoff(image, size, md5, 7388678, &handoff_record);
    if (semantic < -5 || semantic > 1 || (semantic == 1 && !handoff_record.handoff)) std::abort();
    if (handoff_record.dungeon_index < -1 || handoff_record.dungeon_index > 6) std::abort();
}

// The route receipts bind a hand-off per bank, each scanning the whole
// image: they take the input image only.
void check_routes(const uint8_t *image, size_t size, const char *md5) {
    static VeskarV1Track02ObjectRouteReceipt objects;
    static VeskarV1Track02LevelRouteReceipt levels;
    const int o = veskar_v1_track02_capture_object_table_route_receipt(image, size, md5, &objects);
    const int l = veskar_v1_track02_capture_level_route_receipt(image, size, md5, &levels);
    if (o < 0 || o > 1 || l < 0 || l > 1 || objects.banks_bound > 3 || levels.profiled > 27) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static vk::RowCatalogue catalogue;
    for (const char *row : {"pce-en", "pce-en-iso"}) {
        if (!vk::install_row_catalogue(catalogue, row, data, size)) std::abort();
        check(data, size, catalogue.md5);
        check_routes(data, size, catalogue.md5);
    }
    // The spread image: 225 pregap sectors, then the stream sectors the
    // chain reads, filled from the input in turn, up to the payload at raw
    // sector 1,248; the initial level's sector after it.
    static const size_t sectors[] = {226, 1156, 1220, 1221, 1224, 1248, 225 + 2898};
    static std::vector<uint8_t> image((225 + 2899) * kRaw);
    std::memset(image.data(), 0, image.size());
    size_t at = 0;
    for (size_t s = 0; s < (225 + 2899); ++s) {
        uint8_t *sector = image.data() + s * kRaw;
        std::memset(sector + 1, 0xFF, 10);
        sector[15] = 1;
    }
    for (size_t s : sectors) {
        if (at >= size) break;
        const size_t n = size - at < 2048 ? size - at : 2048;
        std::memcpy(image.data() + s * kRaw + 16, data + at, n);
        at += n;
    }
    if (!vk::install_row_catalogue(catalogue, "pce-en", image.data(), image.size())) std::abort();
    check(image.data(), image.size(), catalogue.md5);
    return 0;
}
