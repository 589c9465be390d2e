// Title D's object publish on fuzzed decoded object tables: each table's
// level is proven on the synthetic captured run's loader route (texts
// written for it), its records are then fuzzed again behind the proof, and
// it is published into a world loaded with the synthetic disc's dungeon 1.
// A publish is all or nothing: it fits the world's 4,096 objects and leaves
// the level's records as its objects, or leaves every byte of the world as
// it was.
//
// Input: byte 0 the level, bytes 1-8 changes made after the proof (four
// pairs of record and byte index, made when its bit 7 is set, and the
// byte), then the table as the disc holds one.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_dungeons.h"
#include "support/veskar_evidence_run.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_runtime_publish.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"

namespace {

namespace vk = gktest::veskar;

const VeskarV1World &dungeon1_world() {
    static const std::unique_ptr<VeskarV1World> w = [] {
        std::unique_ptr<VeskarV1World> world(new VeskarV1World);
        if (vk::load_dungeon1(world.get()) != 0) std::abort();
        return world;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static gktest::ScopedTestCatalogue catalogue;
    static const bool ready = [] {
        std::string error;
        return catalogue.install(vk::catalogue_text(), &error) && vk::evidence_run().error.empty();
    }();
    if (!ready) std::abort();
    if (size < 9) return 0;
    const int level = data[0] % 8;
    VeskarV1Track02ObjectTable table;
    if (veskar_v1_track02_read_object_table(data + 9, size - 9, &table) != 1) return 0;
    VeskarV1Track02EvidenceReceipt semantics;
    if (!vk::semantics_for_table(table, (uint32_t)level, &semantics)) return 0;
    // Records changed behind the proof: its hashes stay the table's.
    for (int i = 0; i < 4 && table.accepted_count; ++i) {
        const uint8_t which = data[1 + 2 * i], value = data[2 + 2 * i];
        if (which & 0x80)
            table.entries[((which >> 3) & 0xF) % table.accepted_count][which & 7] = value;
    }

    static std::unique_ptr<VeskarV1World> world(new VeskarV1World);
    static std::unique_ptr<VeskarV1World> before(new VeskarV1World);
    std::memcpy(static_cast<void *>(world.get()), &dungeon1_world(), sizeof *world);
    std::memcpy(static_cast<void *>(before.get()), world.get(), sizeof *world);
    VeskarV1Track02ObjectPublishReceipt r;
    if (veskar_v1_runtime_publish_track02_object_gameplay_state(world.get(), 1, &semantics, &table,
                                                                &r)) {
        if (world->object_count > (uint32_t)VESKAR_MAX_OBJECTS || r.placed != r.record_count ||
            world->current_level != level)
            std::abort();
        uint32_t on_level = 0;
        for (uint32_t i = 0; i < world->object_count; ++i) {
            const VeskarV1Object &o = world->objects[i];
            if (o.dungeon != 1 || o.level != level) continue;
            ++on_level;
            if (o.x >= world->levels[0][level].width || o.y >= world->levels[0][level].height)
                std::abort();
        }
        if (on_level != r.placed) std::abort();
    } else if (std::memcmp(world.get(), before.get(), sizeof *world) != 0 || r.bound[0]) {
        std::abort();
    }
    return 0;
}
