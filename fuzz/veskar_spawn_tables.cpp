// Title D's spawn tables and spawn consumer region read from fuzzed images
// in every layout (raw or ISO, either edition): a refusal must leave the
// record zeroed, and a record that was read must link its pointers to
// zones 0-5 only.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "veskar/veskar_track02_spawn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int edition = data[0] & 3;
    const int raw = (data[0] >> 2) & 1;
    VeskarV1Track02SpawnSource source;
    std::memset(&source, 0x5A, sizeof source);
    const int read = veskar_track02_decode_spawn_source(data + 1, size - 1, edition, raw, &source);
    if (!read) {
        static const VeskarV1Track02SpawnSource zero{};
        if (std::memcmp(&source, &zero, sizeof source) != 0) std::abort();
    }
    for (int p = -1; p <= 8; ++p) {
        int32_t zone = -1;
        const int linked = veskar_v1_track02_spawn_zone_index_for_pointer(&source, p, &zone);
        if (zone < 0 || zone > VESKAR_SPAWN_ZONE_NONE || (linked == 1) != (zone < VESKAR_SPAWN_ZONE_NONE)) std::abort();
    }
    VeskarV1Track02SpawnBinding binding;
    std::memset(&binding, 0x5A, sizeof binding);
    if (!veskar_v1_track02_bind_spawn_consumer_source(data + 1, size - 1, edition, &binding) &&
        (binding.valid || binding.hash || binding.length))
        std::abort();
    return 0;
}
