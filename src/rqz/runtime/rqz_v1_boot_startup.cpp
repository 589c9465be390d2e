/*
 * Answers requests to start a title runtime with a refusal: both launch allocators return null
 * with a reason text, and detaching reports 0 with a cleared receipt.
 */
#include "rqz_v1_boot_startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

RqzV1BootStartupLaunch *not_available(char *reason, size_t reason_size) {
    // The reason buffer is optional; snprintf cuts the text to reason_size and still terminates
    // it.
    if (reason && reason_size) std::snprintf(reason, reason_size, "title B runtime not available");
    return nullptr;
}

}  // namespace

RqzV1BootStartupLaunch *rqz_v1_boot_startup_launch_alloc_with_variant_pc34(
    const RqzV1BootStartupRequest *request, char *reason, size_t reason_size) {
    (void)request;
    return not_available(reason, reason_size);
}

RqzV1BootStartupLaunch *rqz_v1_boot_startup_launch_alloc_with_verified_graphics_pc34(
    const RqzV1BootStartupRequest *request, char *reason, size_t reason_size) {
    (void)request;
    return not_available(reason, reason_size);
}

int rqz_v1_boot_startup_launch_detach_runtime(RqzV1BootStartupLaunch *launch,
                                              RqzV1BootRuntimeReceipt *out) {
    (void)launch;
    if (out) std::memset(out, 0, sizeof *out);
    return 0;
}

void rqz_v1_boot_startup_launch_free(RqzV1BootStartupLaunch *launch) { (void)launch; }

// The profile must come from malloc or its relatives, since free releases it; null is accepted.
void rqz_v1_boot_profile_free(RqzV1BootProfile *profile) { std::free(profile); }
