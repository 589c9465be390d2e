#include "rqz/runtime/rqz_v1_rqzgraphics_admission.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"
#include "rqz/startup/rqz_v1_rqzwin_graphics_signature_gate.h"
#include "rqz/runtime/rqz_v1_runtime.h"

int rqz_v1_runtime_admit_rqzwin_rqzgraphics_plan(const RqzV1Runtime *rt, const RqzV1RqzgraphicsRuntimePlan *plan,
                                                 RqzV1RqzwinGraphicsSignature *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!rt || !plan || !rt->rqzwin.metadata.present || !plan->ready || !plan->cache_present ||
        strnlen(plan->md5, sizeof plan->md5) != 32)
        return -1;
    const RqzV1RqzwinExtendedMetadata &m = rt->rqzwin.metadata;
    const uint32_t word88 = gk_le32(m.carried84_91 + 4);
    RqzV1RqzwinGraphicsSignature r;
    if (rqz_v1_rqzwin_graphics_signature_gate_validate_md5(plan->md5, 1, word88, m.carried92,
                                                           rt->rqzwin.policy.file_signatures[0],
                                                           rt->rqzwin.policy.debugging_data, &r) != 0)
        return -1;
    if (out) *out = r;
    return 0;
}
