// Continue chosen on title D's start-up screens: the hero and the campaign
// restored from the Backup RAM image on a scratch copy of the world, then
// the dungeon reloaded from the boot profile's verified Track 02 so that the
// world holds real level data. The world changes only when all of it
// succeeded.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/startup/veskar_v1_boot_profile.h"
#include "veskar/saves/veskar_v1_continue.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"

// 1 continued (host and state receipts filled from the plan's texts), 0
// with the message and the failure receipts; the world is then unchanged.
int veskar_v1_startup_continue_apply_boot_profile_with_host_receipts(
    VeskarV1World *world, int32_t kind, int32_t stage, const VeskarV1BootProfile *profile,
    int32_t slot, int32_t source, const char *path, const VeskarV1StartupPlan *plan,
    VeskarV1ContinueResult *result, VeskarV1StartupHostReceipt *host,
    VeskarV1StartupStateReceipt *state, char *message, size_t size);
