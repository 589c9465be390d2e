// Title D's evidence text steps on fuzzed texts: every text step, the two
// consumer-trace facts operations and the FIFO provenance scan, each over
// one of the synthetic captured run's texts with fuzzed bytes spliced in,
// and each with the run's own receipt of the step before it. A step either
// fills a receipt that holds what the chain requires of it or leaves it
// all zero.
//
// Input: byte 0 the step, bytes 1-2 where the splice starts in the text,
// byte 3 how many of its bytes it replaces, then the bytes put there.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_evidence_run.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

namespace vk = gktest::veskar;
using Receipt = VeskarV1Track02EvidenceReceipt;

template <typename T>
void require_zero(const T &record) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        if (p[i]) std::abort();
}

void check(int ok, const Receipt &r, uint32_t step) {
    if (ok) {
        if (veskar_v1_runtime_evidence_filled(&r, step) != 1) std::abort();
    } else {
        require_zero(r);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static gktest::ScopedTestCatalogue catalogue;
    static const bool ready = [] {
        std::string error;
        return catalogue.install(vk::catalogue_text(), &error) && vk::evidence_run().error.empty();
    }();
    if (!ready) std::abort();
    if (size < 4) return 0;
    const vk::EvidenceRun &run = vk::evidence_run();
    const Receipt *r = run.receipts.get();
    // Steps 0-1 the two traces, 2 the provenance scan, then the text steps.
    const uint32_t choice = data[0] % 14;
    static const uint32_t kTextSteps[] = {VS_LEVEL_RECORD_EVIDENCE,
                                          VS_OBJECT_TABLE_ROUTE_EVIDENCE,
                                          VS_FIELD_BOUNDARY,
                                          VS_REVIEWED_FIELD_DECODER_BOUNDARY,
                                          VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY,
                                          VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY,
                                          VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING,
                                          VS_LEVEL_OBJECT_LOADER_ROUTE,
                                          VS_OBJECT_PLACEMENT_STATE,
                                          VS_OBJECT_GAMEPLAY_SEMANTICS,
                                          VS_OBJECT_GAMEPLAY_SEMANTICS};
    const uint32_t step = choice >= 3 ? kTextSteps[choice - 3] : VS_NONE;
    std::string text = choice == 0   ? run.original_trace
                       : choice == 1 ? run.object_trace
                       : choice == 2 ? run.original_trace
                                     : run.texts[step];
    const size_t at = ((size_t)data[1] | (size_t)data[2] << 8) % (text.size() + 1);
    const size_t cut = data[3] < text.size() - at ? data[3] : text.size() - at;
    text.replace(at, cut, reinterpret_cast<const char *>(data + 4), size - 4);
    const char *t = text.c_str();  // a zero byte ends the text early

    const vk::LoaderGates &g = vk::loader_gates();
    Receipt out;
    std::memset(&out, 0xA5, sizeof out);
    switch (choice) {
    case 0:
    case 1: {
        VeskarV1Track02ConsumerTraceFacts f;
        const int ok = choice == 0
                           ? veskar_v1_runtime_track02_original_consumer_trace_facts_from_capture(
                                 t, &run.gap, g.consumer.sector, g.consumer.payload_hash,
                                 g.consumer.level_hash, g.consumer.post_hash, &f)
                           : veskar_v1_runtime_track02_object_dungeon_trace_facts_from_capture(
                                 t, &run.gap, g.consumer.sector, g.consumer.payload_hash,
                                 g.consumer.level_hash, g.consumer.post_hash, &f);
        if (ok ? f.text_hash == 0 || f.record != g.consumer.sector : f.bound[0] != 0) std::abort();
        if (!ok) require_zero(f);
        break;
    }
    case 2: veskar_v1_runtime_trace_has_raw_consumer_provenance(t, &run.gap); break;
    default: {
        int ok = 0;
        switch (step) {
        case VS_LEVEL_RECORD_EVIDENCE:
            ok = veskar_v1_runtime_bind_track02_nonstartup_level_record_evidence(
                &r[VS_OBJECT_LEVEL_ADMISSION], t, &out);
            break;
        case VS_OBJECT_TABLE_ROUTE_EVIDENCE:
            ok = veskar_v1_runtime_bind_track02_object_table_route_evidence(
                &r[VS_OBJECT_LEVEL_ADMISSION], t, &out);
            break;
        case VS_FIELD_BOUNDARY:
            ok = veskar_v1_runtime_bind_track02_level_object_field_boundary(
                &r[VS_LEVEL_OBJECT_HANDOFF], t, &out);
            break;
        case VS_REVIEWED_FIELD_DECODER_BOUNDARY:
            ok = veskar_v1_runtime_bind_track02_reviewed_field_decoder_boundary(
                &r[VS_FIELD_BOUNDARY], t, vk::kReviewedSource, &out);
            break;
        case VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY:
            ok = veskar_v1_runtime_bind_track02_dungeon_route_admission_boundary(
                &r[VS_REVIEWED_FIELD_DECODER_BOUNDARY], t, &out);
            break;
        case VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY:
            ok = veskar_v1_runtime_bind_track02_dungeon_selection_level_record_boundary(
                &r[VS_LEVEL_OBJECT_FACTS_HANDOFF], t, &out);
            break;
        case VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING:
            ok = veskar_v1_runtime_bind_track02_dungeon_object_level_table_binding(
                &r[VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY], t, &out);
            break;
        case VS_LEVEL_OBJECT_LOADER_ROUTE:
            ok = veskar_v1_runtime_bind_track02_level_object_loader_route(
                &r[VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING], t, &out);
            break;
        case VS_OBJECT_PLACEMENT_STATE:
            ok = veskar_v1_runtime_bind_track02_object_placement_state(
                &r[VS_LEVEL_OBJECT_LOADER_ROUTE], &run.table, t, &out);
            if (ok) {
                uint64_t level = 99;
                veskar_v1_runtime_evidence_value(&out, VK_SELECTED_LEVEL_INDEX, &level);
                if (level > 6) std::abort();
            }
            break;
        default:
            ok = veskar_v1_runtime_bind_track02_object_gameplay_semantics(
                &r[VS_OBJECT_PLACEMENT_STATE], &run.table, t, &out);
            break;
        }
        check(ok, out, step);
        break;
    }
    }
    return 0;
}
