// Title D's VSKW restore on fuzzed images: a world with loaded levels, a
// party and filled tables takes each image; an image is either restored or
// refused with the world byte-for-byte as it was. The first byte picks the
// version written over the image's header, so every version's sections
// are reached.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "veskar/world/veskar_v1_world_snapshot.h"

namespace {

VeskarV1World *base_world() {
    static VeskarV1World *w = [] {
        auto *world = static_cast<VeskarV1World *>(std::calloc(1, sizeof(VeskarV1World)));
        veskar_v1_world_init(world);
        world->level_loaded[1][0] = 1;
        world->levels[1][0].width = world->levels[1][0].height = 32;
        world->party.champion_count = 2;
        std::strcpy(world->party.champions[0].name, "VESKAR");
        for (uint32_t i = 0; i < 8; ++i) {
            world->objects[i].id = static_cast<int32_t>(i + 1);
            world->source_objects[i] = VeskarV1SourceObject{2, 0, 1, 1, 0x0800, 0xFFFE, static_cast<uint16_t>(i),
                                                            2, 0, 4, {}};
        }
        world->object_count = world->source_object_count = 8;
        world->timer_count = 1;
        world->timers[0].flags = 1;
        return world;
    }();
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    VeskarV1World *base = base_world();
    // The working world is put back only after a restore changed it.
    static VeskarV1World *world = [base] {
        auto *w = static_cast<VeskarV1World *>(std::malloc(sizeof(VeskarV1World)));
        std::memcpy(static_cast<void *>(w), base, sizeof *w);
        return w;
    }();
    // A valid image of the base world, with the input laid over it from
    // byte 4 on, so the magic always passes and the sections are reached.
    static const std::vector<uint8_t> valid = [base] {
        std::vector<uint8_t> v(veskar_v1_world_serialize_size(base));
        if (veskar_v1_world_serialize(base, v.data(), v.size()) != v.size()) std::abort();
        return v;
    }();
    static std::vector<uint8_t> image;
    image = valid;
    const size_t n = size - 1;
    if (4 + n > image.size()) image.resize(4 + n);
    std::memcpy(image.data() + 4, data + 1, n);
    if (data[0] & 0x80) image.resize(4 + n);
    if (image.size() >= 6) {
        image[4] = static_cast<uint8_t>(1 + (data[0] % 20));
        image[5] = 0;
    }

    const int r = veskar_v1_world_deserialize(world, image.data(), image.size());
    if (r != 0 && std::memcmp(world, base, sizeof *world) != 0) std::abort();
    if (r == 0) {
        veskar_v1_world_hash(world);
        std::memcpy(static_cast<void *>(world), base, sizeof *world);
    }
    return 0;
}
