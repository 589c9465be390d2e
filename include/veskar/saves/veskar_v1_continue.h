// Continuing title D from the Backup RAM: whether the start-up offers it.
#pragma once
#include <cstdint>

// reserved, stage, available, slot, available again (the start-up rows read
// the second copy).
struct VeskarV1ContinueAvailability {
    int32_t reserved;
    int32_t stage;
    int32_t available;
    int32_t slot;
    int32_t available_again;
};

void veskar_v1_startup_continue_availability_init(VeskarV1ContinueAvailability *availability);
// Available only for the Backup RAM source (1) with a resume claim of kind 2
// or 3 and a slot of 0-2. 1 with the record filled, 0 without one.
int veskar_v1_startup_continue_availability_from_state(int32_t kind, int32_t stage, int32_t slot,
                                                       int32_t source,
                                                       VeskarV1ContinueAvailability *availability);
