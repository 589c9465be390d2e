// Title D's all-dungeon route capture.
#include "veskar/startup/veskar_v1_all_dungeon_routes.h"

#include <cstring>
#include <memory>

#include "shared/media/asset_md5.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_runtime_entry.h"
#include "veskar/world/veskar_v1_runtime_media.h"
#include "veskar/formats/veskar_v1_track02_route_receipts.h"

namespace {

constexpr uint32_t kBasis = 0x811C9DC5u;
constexpr uint32_t kObjectSeed = 0x040C5B8Cu;

bool matches(const uint8_t *bytes, uint64_t length, const char *md5) {
    char got[33] = {};
    return asset_memory_md5_hex(bytes, (size_t)length, got) && std::strcmp(got, md5) == 0;
}

uint32_t object_digest(const VeskarV1World &w) {
    uint32_t u = gk_fnv1a32_word(w.object_count, kObjectSeed);
    const uint32_t limit = VESKAR_MAX_OBJECTS;
    const uint32_t n = w.object_count < limit ? w.object_count : limit;
    for (uint32_t i = 0; i < n; ++i) {
        const VeskarV1Object &o = w.objects[i];
        const uint32_t place = (uint32_t)(o.level & 0xFF) << 16 | (uint32_t)(o.x & 0xFF) << 8 | (uint32_t)(o.y & 0xFF);
        u = gk_fnv1a32_word(gk_fnv1a32_word(u, (uint32_t)o.id), o.kind);
        u = gk_fnv1a32_word(gk_fnv1a32_word(u, place), o.flags);
    }
    const uint32_t digest = gk_fnv1a32_word(u, kBasis);
    return digest ? digest : kObjectSeed;
}

}  // namespace

void veskar_v1_startup_all_dungeon_route_receipt_init(VeskarV1AllDungeonRouteReceipt *receipt) {
    if (receipt) std::memset(static_cast<void *>(receipt), 0, sizeof *receipt);
}

int veskar_v1_startup_runtime_capture_all_dungeon_routes(const uint8_t *track02, uint64_t length, const char *md5,
                                                         const VeskarV1StartupMediaReceipt *media,
                                                         VeskarV1AllDungeonRouteReceipt *out) {
    if (!out) return 0;
    veskar_v1_startup_all_dungeon_route_receipt_init(out);
    if (!track02 || !length || !md5 || !md5[0] || !veskar_v1_track02_variant_for_md5(md5) ||
        !matches(track02, length, md5) || !veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(media)) {
        return 0;
    }
    uint32_t h = kBasis;
    auto objects = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
    if (veskar_v1_track02_capture_object_table_route_receipt(track02, length, md5, objects.get()) == 1) {
        out->route_flags |= VESKAR_ROUTE_FLAG_OBJECTS;
        out->object_banks = objects->banks_bound;
        out->object_windows = objects->object_windows;
        out->object_hash = objects->hash;
        h = gk_fnv1a32_word(objects->hash, kBasis);
    }
    auto levels = std::make_unique<VeskarV1Track02LevelRouteReceipt>();
    if (veskar_v1_track02_capture_level_route_receipt(track02, length, md5, levels.get()) == 1) {
        out->route_flags |= VESKAR_ROUTE_FLAG_LEVELS;
        out->level_handoffs = levels->handoffs_bound;
        out->level_route_offset = levels->route.offset;
        out->level_hash = levels->hash;
        h = gk_fnv1a32_word(h, levels->hash);
    }
    // Dungeon 1's initial level on a scratch world over the bound media.
    auto world = std::make_unique<VeskarV1World>();
    std::memset(static_cast<void *>(world.get()), 0, sizeof *world);
    veskar_v1_world_init_runtime(world.get());
    if (veskar_v1_startup_media_bind_runtime_receipt(world.get(), media) != 1 ||
        veskar_v1_startup_runtime_inspect_track02_initial_level(world.get(), track02, length, md5, 1, nullptr, 0) !=
            1 ||
        veskar_v1_world_runtime_media_select_level_bank(world.get(), 1, 1, 0) != 1) {
        return 0;
    }
    const VeskarV1World &w = *world;
    if (w.current_dungeon != 1 || w.current_level != 0 || !w.level_loaded[0][0]) return 0;
    const VeskarV1LevelState &level = w.levels[0][0];
    if (level.width < 1 || level.width > VESKAR_LEVEL_SIDE || level.height < 1 || level.height > VESKAR_LEVEL_SIDE ||
        level.entrance_x < 0 || level.entrance_x >= level.width || level.entrance_y < 0 ||
        level.entrance_y >= level.height) {
        return 0;
    }
    const uint8_t code = level.squares[level.entrance_y][level.entrance_x];
    if (code == 0 || code == 11 || code == 12 || code == 14 || w.party.x != level.entrance_x ||
        w.party.y != level.entrance_y || w.party.facing != level.load_words[0]) {
        return 0;
    }
    ++out->dungeon_count;
    out->dungeon_mask |= 1u;
    // The object route receipt reports no placement facts (no disc route is
    // known to carry them), so no dungeon counts as an object route.
    if (level.load_words[1] == 3) ++out->semantic_count;
    out->object_count = w.object_count;
    out->object_digest = object_digest(w);
    const uint32_t bank =
        gk_fnv1a32_word(gk_fnv1a32_word(h, 1u), w.runtime_media.selected_bank.identity_value);
    out->combined_digest =
        gk_fnv1a32_word(bank, ((uint32_t)level.entrance_x << 16) ^ (uint32_t)level.entrance_y);
    out->all_semantic = out->semantic_count == 7;
    out->all_objects = out->object_route_count == 7 && out->object_route_mask == 0x7F;
    out->complete = out->dungeon_count == 7 && out->dungeon_mask == 0x7F &&
                    out->route_flags == (VESKAR_ROUTE_FLAG_OBJECTS | VESKAR_ROUTE_FLAG_LEVELS) && out->all_semantic &&
                    out->all_objects;
    out->selected_bank = w.runtime_media.selected_bank;
    out->captured = 1;
    return 1;
}
