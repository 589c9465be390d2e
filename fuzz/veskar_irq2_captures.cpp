// Title D's IRQ2 readers on fuzzed text: the preflight diagnostic and the
// launcher receipt, the controller-wait capture, the live trace and its
// branch, and the dynamic CD read ingest under both raw editions' digests
// (the built-in catalogue's). Each answers 0 or 1, clears its record on a
// refusal, and what it accepts keeps the rules it was checked by.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_dynamic_cd_read.h"
#include "veskar/trace/veskar_v1_irq2_preflight.h"

namespace {

template <class T>
bool all_zero(const T &r) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(&r);
    for (size_t i = 0; i < sizeof r; ++i) {
        if (p[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const char *t = text.c_str();

    VeskarV1Irq2PreflightDiagnostic d;
    const int found = veskar_v1_irq2_preflight_diagnostic_from_redacted_receipt(t, &d);
    if (found != (d.found ? 1 : 0) || (found && (d.status < 1 || d.status > 10)) ||
        (!found && !all_zero(d)))
        std::abort();
    VeskarV1Irq2PreflightLauncherReceipt r;
    if (veskar_v1_irq2_preflight_launcher_receipt_from_redacted_receipt(t, &r) != found)
        std::abort();
    if (found && (r.status != d.status || r.tag != VESKAR_IRQ2_PREFLIGHT_TAG || !r.flags[1]))
        std::abort();
    if (!veskar_v1_irq2_preflight_status_name(d.status)[0]) std::abort();

    VeskarV1SystemCardControllerWait w;
    const int waits = veskar_v1_system_card_controller_wait_from_mednafen_capture(t, &w);
    if (waits ? w.cd[0] != 0xD0 || w.cd[3] != 2 : !all_zero(w)) std::abort();

    VeskarV1Irq2LiveTrace live;
    const int traced = veskar_v1_irq2_live_trace_from_mednafen_capture(t, &live);
    VeskarV1Irq2LiveBranch branch;
    if (traced) {
        if (veskar_v1_irq2_live_branch_from_trace(&live, &branch) != 1) std::abort();
        if (branch.branch_taken != ((live.f2_at_branch & 4) ? 0u : 1u)) std::abort();
        if (live.record !=
            (uint32_t)live.record_cl + 256u * live.record_dl + 65536u * live.record_ch)
            std::abort();
    }
    if (waits && traced) std::abort();  // a wait capture holds no dynamic read

    for (int variant : {1, 2}) {
        const char *md5 = veskar_v1_track02_md5_for_variant(variant);
        VeskarV1DynamicCdReadCapture c;
        const int in = veskar_v1_raw_loader_trace_ingest_mednafen_capture(t, md5, &c);
        if (in && (!traced || c.variant != (uint32_t)variant || !c.palette_store_count ||
                   c.span_bytes != 32 || !c.span_fnv1a || c.bound))
            std::abort();
        if (!in && !all_zero(c)) std::abort();
    }
    return 0;
}
