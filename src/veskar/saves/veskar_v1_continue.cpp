#include "veskar_v1_continue.h"

void veskar_v1_startup_continue_availability_init(VeskarV1ContinueAvailability *a) {
    if (a) *a = VeskarV1ContinueAvailability{0, 0, 0, -1, 0};
}

int veskar_v1_startup_continue_availability_from_state(int32_t kind, int32_t stage, int32_t slot,
                                                       int32_t source,
                                                       VeskarV1ContinueAvailability *a) {
    if (!a) return 0;
    veskar_v1_startup_continue_availability_init(a);
    a->stage = stage;
    a->slot = slot;
    a->available = source == 1 && (kind == 2 || kind == 3) && slot >= 0 && slot < 3 ? 1 : 0;
    a->available_again = a->available;
    return 1;
}
