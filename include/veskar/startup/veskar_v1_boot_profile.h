// What title D's launch knows of the player's disc before the start-up
// screens run. Only the verified Track 02 identity is kept so far: the
// runtime entry names its media by it.
#pragma once
#include <cstdint>

struct VeskarV1BootProfile {
    char track02_md5[33];  // lower-case hex of a verified Track 02, or empty
};

// Whether a launch-time capture admits the initial level for a stage. No
// capture is ever admitted: the forcefield's trial load decides instead.
int veskar_v1_boot_track02_capture_admission_allows_initial_level(
    const VeskarV1BootProfile *profile, const uint8_t *track02, uint64_t length, int stage,
    int flags);
