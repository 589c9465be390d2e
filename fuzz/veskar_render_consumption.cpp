// Title D's level consumption, dungeon draw route and level-1 draw blocker
// on fuzzed level states, party positions and object tables, in a world
// loaded with the synthetic disc's dungeon 1 with the disc's runtime media
// bound; and fuzzed bitmap palette source texts through the source, the
// vector decoded from the disc and the Soul Room consumption. A refused
// consumption leaves the world's bank selection as it was.
//
// Input: level width and height, party x, y and facing, the level-1 loaded
// word, the view (width in steps of 4, height, origin x and y, scale), the object count
// (0-7) and five bytes per object (kind, x, y, state, flags), then the
// square map row by row. The whole input up to its first zero byte is also
// a palette source text, read alone and ahead of the writer's text for the
// stairway (where its keys come first and win).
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
#include "veskar/trace/veskar_v1_runtime_draw.h"
#include "veskar/world/veskar_v1_runtime_media.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"

namespace {

namespace vk = gktest::veskar;

const VeskarV1World &base_world() {
    static const std::unique_ptr<VeskarV1World> w = [] {
        std::unique_ptr<VeskarV1World> world(new VeskarV1World);
        if (vk::load_dungeon1(world.get()) != 0) std::abort();
        const std::string &image = vk::disc().us_bin;
        std::unique_ptr<VeskarV1StartupMediaReceipt> r(new VeskarV1StartupMediaReceipt);
        veskar_v1_startup_media_state_receipt_init(r.get());
        veskar_v1_startup_media_capture_track02_state_receipt(
            reinterpret_cast<const uint8_t *>(image.data()), image.size(),
            veskar_v1_runtime_us_bin_md5(), r.get());
        if (veskar_v1_startup_media_bind_runtime_receipt(world.get(), r.get()) != 1) std::abort();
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

// The vector of a bound source. Decoding reads the whole disc, so the
// last source decoded and its answer are kept: the fuzzed texts rarely bind
// a source other than the writer's.
int decode_vector(const VeskarV1Track02BitmapPaletteSource &source,
                  VeskarV1Track02BitmapPaletteVector *out) {
    static VeskarV1Track02BitmapPaletteSource last{};
    static VeskarV1Track02BitmapPaletteVector last_vector{};
    static int last_result = -1;
    const auto same = [](const VeskarV1Track02BitmapPaletteSource &a,
                         const VeskarV1Track02BitmapPaletteSource &b) {
        return a.record == b.record && a.dungeon == b.dungeon &&
               a.source_level == b.source_level && a.target_level == b.target_level &&
               a.palette_raw_offset == b.palette_raw_offset &&
               a.palette_user_offset == b.palette_user_offset &&
               a.payload_checksum == b.payload_checksum &&
               a.decoded_checksum == b.decoded_checksum && a.route_mask == b.route_mask &&
               a.atlas_checksum == b.atlas_checksum && a.route_count == b.route_count &&
               a.nonzero_pixels == b.nonzero_pixels && a.source_hash == b.source_hash &&
               std::memcmp(a.markers, b.markers, sizeof a.markers) == 0;
    };
    if (last_result < 0 || !same(last, source)) {
        const std::string &image = vk::disc().us_bin;
        last = source;
        last_result = veskar_v1_runtime_decode_track02_bitmap_palette_vector(
            &source, reinterpret_cast<const uint8_t *>(image.data()), image.size(),
            veskar_v1_runtime_us_bin_md5(), &last_vector);
    }
    *out = last_vector;
    return last_result;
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
    // The disc's level bank is 128 pixels wide: widths step by 4 to hold it.
    const VeskarV1ViewPresentation view{(int8_t)data[6] * 4,  (int8_t)data[7],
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
    v.route_width = bank.map_width;
    v.route_height = bank.map_height;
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
    veskar_v1_runtime_bind_track02_level1_draw_blocker(&c, &t, &v, w, &none, &blocker);

    // The stairway the palette texts are written for: dungeon 1, level 0 to 1.
    VeskarV1Track02LevelTransitionReceipt stairway = t;
    stairway.pending_before = 1;
    static const std::string good = vk::bitmap_palette_source_text(stairway);
    if (good.empty()) std::abort();
    const size_t length = strnlen(reinterpret_cast<const char *>(data), size);
    const std::string fuzzed(reinterpret_cast<const char *>(data), length);
    for (const std::string &text : {fuzzed, fuzzed + "\n" + good}) {
        VeskarV1Track02BitmapPaletteSource source;
        if (!veskar_v1_runtime_bind_track02_bitmap_palette_source(&stairway, text.c_str(), &source))
            continue;
        VeskarV1Track02BitmapPaletteVector vector;
        if (!decode_vector(source, &vector)) continue;
        const VeskarV1SelectedBank before = w->runtime_media.selected_bank;
        const uint64_t before_generation = w->runtime_media.generation;
        VeskarV1SoulRoomConsumption soul;
        if (!veskar_v1_runtime_bind_track02_m11_soul_room_consumption(&vector, w, &view, &soul) &&
            (std::memcmp(&before, &w->runtime_media.selected_bank, sizeof before) != 0 ||
             before_generation != w->runtime_media.generation))
            std::abort();
        const VeskarV1SelectedBank soul_kept = w->runtime_media.selected_bank;
        const uint64_t soul_generation = w->runtime_media.generation;
        VeskarV1LevelConsumption level;
        if (!veskar_v1_runtime_bind_track02_m11_level_consumption(&vector, &t, w, &view, &level) &&
            (std::memcmp(&soul_kept, &w->runtime_media.selected_bank, sizeof soul_kept) != 0 ||
             soul_generation != w->runtime_media.generation))
            std::abort();
    }
    return 0;
}
