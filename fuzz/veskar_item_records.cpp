// Title D's thing-record decoder on fuzzed records of every type: the first
// byte picks the type and the claimed length, the rest is the record.
#include <cstdint>
#include <cstdlib>

#include "veskar/formats/veskar_v1_track02_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int type = data[0] & 0x0F;
    const uint32_t claimed = static_cast<uint32_t>(size - 1) < (data[0] >> 4) ? static_cast<uint32_t>(size - 1)
                                                                               : static_cast<uint32_t>(data[0] >> 4);
    VeskarV1Track02Item item;
    const int ok = veskar_v1_track02_item_record_decode(type, data + 1, claimed, &item);
    if (ok && (item.field_count > VESKAR_ITEM_FIELDS_MAX ||
               claimed < static_cast<uint32_t>(veskar_v1_track02_thing_record_size(type)))) {
        std::abort();
    }
    if (!ok && item.field_count != 0) std::abort();
    return 0;
}
