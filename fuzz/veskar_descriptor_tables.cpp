// Title D's descriptor tables on fuzzed bytes: the first two bytes give the
// stride, the next two the table's position, the input from byte 4 is the
// table and the whole input the image its bank is bound in.
#include <cstdint>
#include <cstdlib>

#include "veskar/formats/veskar_v1_track02.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    VeskarV1Track02DescriptorTable table;
    const uint16_t stride = (uint16_t)(data[0] | data[1] << 8);
    const int decoded = veskar_v1_track02_decode_descriptor_table(data + 4, size - 4, stride, &table);
    if (decoded < -4 || decoded > 1) std::abort();
    const uint64_t position = (uint64_t)(data[2] | data[3] << 8) * 4;
    VeskarV1Track02DescriptorWindows windows;
    const int bound = veskar_v1_track02_bind_descriptor_windows(data, size, position, &table, &windows);
    if (bound < -1 || bound > 1) std::abort();
    for (uint64_t i = 0; bound == 1 && i < windows.count; ++i) {
        if (windows.windows[i].start + windows.windows[i].length > size) std::abort();
    }
    VeskarV1Track02DescriptorRoles roles;
    const int roled = veskar_v1_track02_bind_descriptor_entry_roles(data, size, position, &table, &roles);
    if (roled < -1 || roled > 1) std::abort();
    const int index = veskar_v1_track02_find_descriptor_window_entry_index(roles.entries, VESKAR_DESCRIPTOR_WORDS);
    if (roled == 1 && (index < 0 || index >= VESKAR_DESCRIPTOR_WORDS)) std::abort();
    return 0;
}
