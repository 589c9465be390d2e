// Title D's level consumption, dungeon draw route and level-1 draw blocker
// on fuzzed level states, party positions and object tables, in a world
// loaded with the synthetic disc's dungeon 1 with runtime media bound. A
// refused consumption leaves the world's bank selection as it was.
//
// Input: level width and height, party x, y and facing, the level-1 loaded
// word, the view (width, height, origin x and y, scale), the object count
// (0-7) and five bytes per object (kind, x, y, state, flags), then the
// square map row by row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "testbuild/test_catalogue_file.h"
#include "veskar_disc_builder.h"
#include "veskar_disc_dungeons.h"
#include "veskar_track02_media.h"
#include "veskar_v1_runtime_draw.h"
#include "veskar_v1_runtime_media.h"
#include "veskar_v1_track02_full_load.h"

namespace {

namespace vk = gktest::veskar;

const VeskarV1World &base_world() {
    static const std::unique_ptr<VeskarV1World> w = [] {
        std::unique_ptr<VeskarV1World> world(new VeskarV1World);
        if (vk::load_dungeon1(world.get()) != 0) std::abort();
        static const uint8_t pixels[4096] = {1};
        uint8_t map[128];
        for (int i = 0; i < 128; ++i) map[i] = (uint8_t)(i * 7 + 1);
        for (int kind = 1; kind <= 4; ++kind)
            if (!veskar_v1_world_runtime_media_set_surface(
                    world.get(), kind, veskar_v1_runtime_us_bin_md5(), 1 << (kind - 1), 16, 8,
                    100 * kind, 100 * kind + 64, pixels, pixels, pixels, 64 * kind, map,
                    sizeof map))
                std::abort();
        const VeskarV1RuntimeIdentity identity{1, 2, 9, 0xABCD};
        if (!veskar_v1_world_runtime_media_set_identity(world.get(), &identity)) std::abort();
        world->current_dungeon = 1;
        world->current_level = 1;
        world->object_count = 0;
        return world;
    }();
    return *w;
}

template <class R>
void header(R &r, size_t bound) {
    for (size_t i = 0; i < bound; ++i) r.bound[i] = 1;
    r.variant = 2;
    std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", veskar_v1_runtime_us_bin_md5());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static gktest::ScopedTestCatalogue catalogue;
    static const bool ready = [] {
        std::string error;
        return catalogue.install(vk::catalogue_text(), &error);
    }();
    if (!ready) std::abort();
    if (size < 12) return 0;
    static std::unique_ptr<VeskarV1World> holder(new VeskarV1World);
    VeskarV1World *w = holder.get();
    std::memcpy(w, &base_world(), sizeof *w);

    VeskarV1LevelState &level = w->levels[0][1];
    level.width = data[0] % 34;
    level.height = data[1] % 34;
    veskar_v1_party_place(w, (int8_t)data[2], (int8_t)data[3], data[4] % 5);
    w->level_loaded[0][1] = data[5] & 1;
    const VeskarV1ViewPresentation view{(int8_t)data[6],      (int8_t)data[7],
                                        (int8_t)data[8] % 16, (int8_t)data[9] % 16,
                                        1 + (data[10] >> 7),  1 + ((data[10] >> 6) & 1)};
    const uint32_t objects = data[11] % 8;
    size_t at = 12;
    for (uint32_t i = 0; i < objects && at + 5 <= size; ++i, at += 5) {
        VeskarV1Object o{};
        o.kind = data[at];
        o.x = (int8_t)data[at + 1];
        o.y = (int8_t)data[at + 2];
        o.state = data[at + 3];
        o.flags = data[at + 4];
        o.dungeon = 1;
        o.level = (data[at + 3] & 0x80) ? 2 : 1;
        if (veskar_v1_object_place(w, &o) != 0) std::abort();
    }
    std::memset(level.squares, 0, sizeof level.squares);
    const size_t squares = size - at < sizeof level.squares ? size - at : sizeof level.squares;
    std::memcpy(level.squares, data + at, squares);
    level.placed_object_count = (int32_t)objects;

    VeskarV1Track02LevelTransitionReceipt t{};
    header(t, 3);
    t.record = 7;
    t.dungeon = 1;
    t.source_level = 0;
    t.target_level = 1;
    t.loaded = 1;
    t.party_x = w->party.x;
    t.party_y = w->party.y;
    t.facing = w->party.facing;
    t.placed = objects;
    t.level_object_count = objects;

    const VeskarV1RuntimeMediaSurface &bank = w->runtime_media.surfaces[1];
    VeskarV1Track02BitmapPaletteVector v{};
    header(v, 3);
    v.record = 7;
    v.dungeon = 1;
    v.target_level = 1;
    v.route_count = 4;
    v.span_words[0] = v.span_words[1] = v.span_words[2] = 1;
    v.route_kind = 2;
    v.route_width = 16;
    v.route_height = 8;
    const uint32_t words[5] = {(uint32_t)bank.route_bit, (uint32_t)bank.span_offset,
                               (uint32_t)bank.span_end, bank.rows_digest,
                               (uint32_t)bank.data_length};
    std::memcpy(v.bank_words, words, sizeof words);
    v.vector_hash = 0x5678;
    v.proofs[0] = v.proofs[1] = v.proofs[2] = 1;

    const VeskarV1SelectedBank kept = w->runtime_media.selected_bank;
    const uint64_t generation = w->runtime_media.generation;
    VeskarV1LevelConsumption c;
    if (!veskar_v1_runtime_bind_track02_m11_level_consumption(&v, &t, w, &view, &c) &&
        (std::memcmp(&kept, &w->runtime_media.selected_bank, sizeof kept) != 0 ||
         generation != w->runtime_media.generation))
        std::abort();

    VeskarV1DungeonDrawRoute route;
    veskar_v1_runtime_bind_track02_m11_dungeon_draw_route(&c, &t, w, &route);
    VeskarV1Level1DrawBlocker blocker;
    const VeskarV1DungeonDrawRoute none{};
    veskar_v1_runtime_bind_track02_level1_draw_blocker(&c, &t, v.vector_hash, w, &none, &blocker);
    return 0;
}
