// Title D's coalesced loader trace on fuzzed texts over the synthetic US BIN
// (the test support's disc, its card named by the catalogue): the later
// E009 binding and the initial-level hand-off built from it. A binding names
// a manifest record of the image, a hand-off holds the image's own bytes and
// passes its completeness test; a refusal leaves each record clear.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_initial_level_handoff.h"

using gktest::veskar::all_zero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static gktest::ScopedTestCatalogue catalogue;
    static const bool ready = gktest::veskar::install_disc_catalogue(
        catalogue, gktest::veskar::capture_run_catalogue_statements(gktest::veskar::capture_run()));
    if (!ready) std::abort();
    const std::string &image = gktest::veskar::disc().us_bin;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    // A text of the input's bytes up to its first zero, as the launch's
    // reader would refuse anything past one.
    const std::string text(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));
    auto b = std::make_unique<VeskarV1CoalescedE009Binding>();
    auto h = std::make_unique<VeskarV1InitialLevelHandoff>();
    if (!veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(text.c_str(), bytes, image.size(), md5,
                                                                         b.get())) {
        if (!all_zero(b.get(), sizeof *b)) std::abort();
        return 0;
    }
    if (!b->ok || b->e009_record <= b->loader_sector || (uint64_t)b->e009_record * 2352 >= image.size() ||
        b->caller_target != 0xE009)
        std::abort();
    if (veskar_v1_raw_loader_trace_bind_initial_level_handoff(b.get(), bytes, image.size(), md5, h.get())) {
        const size_t user = (size_t)h->boundary.sector * 2352 + 16;
        if (veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(h.get()) != 1 || h->e009_record != 2898 ||
            user + 2048 > image.size() || std::memcmp(h->payload.record, bytes + user, 2048) != 0)
            std::abort();
    } else if (!all_zero(h.get(), sizeof *h)) {
        std::abort();
    }
    return 0;
}
