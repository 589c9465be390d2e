/*
 * Validates dungeon seeds and level routes and uses the routes to move a world from one level to
 * another. A catalog holds the routes of one dungeon; selection checks the whole catalog before it
 * copies out the requested route. A pending transition selects its source and target this way and
 * hands both to the step that changes the world. That step makes all its checks before the first
 * write, so a refused transition leaves the world as it was.
 */
#include "veskar/formats/veskar_v1_track02_routes.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "veskar/world/veskar_v1_runtime_media.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;

// Gatekeeper for every route taken from a caller; null counts as unusable.
bool usable(const VeskarV1Track02DungeonRoute *r) { return r && r->valid && r->status == 1; }

// Leaves valid at 0 and status at -1, so a cleared route fails the check above until both have
// been set.
void clear_route(VeskarV1Track02DungeonRoute *r) {
    std::memset(static_cast<void *>(r), 0, sizeof *r);
    r->status = -1;
}

// -4 unless the atlas holds a route of every kind.
int atlas_check(const VeskarV1Track02BitmapAtlas *atlas) {
    // Count and mask are both needed: four routes with one kind repeated leave a bit clear and are
    // refused.
    return atlas && atlas->route_count == 4 && (atlas->kind_mask & 0xF) == 0xF ? 0 : -4;
}

}  // namespace

// Reads seven little-endian 32-bit seeds, 28 bytes in all. Every seed must be nonzero and none
// smaller than the one before; 5, 5, 9 passes and 5, 4 does not. On -3 all seven values are still
// stored, with valid at 0.
int veskar_v1_track02_read_dungeon_seed_table(const uint8_t *bytes, uint64_t length,
                                              VeskarV1Track02DungeonSeeds *out) {
    if (out) *out = VeskarV1Track02DungeonSeeds{};
    if (!bytes || !out || length < 28) return -1;
    bool valid = true;
    for (int k = 0; k < 7; ++k) {
        out->seeds[k] = gk_le32(bytes + 4 * k);
        if (!out->seeds[k] || (k && out->seeds[k] < out->seeds[k - 1])) valid = false;
    }
    out->valid = valid ? 1 : 0;
    return valid ? 1 : -3;
}

// Codes belong to their own family of functions: -4 is a rejected bitmap here, a duplicate level
// in a catalog and a target mismatch in a transition.
const char *veskar_v1_track02_dungeon_route_status_name(int status) {
    switch (status) {
    case -4: return "bitmap-rejected";
    case -3: return "object-rejected";
    case -2: return "level-rejected";
    case -1: return "bad-input";
    case 0: return "not-found";
    case 1: return "ok";
    default: return "unknown";
    }
}

const char *veskar_v1_track02_route_catalog_status_name(int status) {
    switch (status) {
    case -5: return "noncontiguous";
    case -4: return "duplicate-level";
    case -3: return "dungeon-mismatch";
    case -2: return "route-rejected";
    case -1: return "bad-input";
    case 0: return "not-found";
    case 1: return "ok";
    default: return "unknown";
    }
}

const char *veskar_v1_track02_level_transition_status_name(int status) {
    switch (status) {
    case -4: return "target-mismatch";
    case -3: return "target-rejected";
    case -2: return "source-rejected";
    case -1: return "bad-input";
    case 0: return "not-pending";
    case 1: return "ok";
    default: return "unknown";
    }
}

// Requires the catalog to hold one dungeon's levels from 0 upwards, each once and in any order.
// One bad route rejects the whole catalog, even when the requested level was already found. On
// failure chosen stays cleared, while selection keeps the mask and hash of the routes accepted so
// far.
int veskar_v1_track02_select_dungeon_route(const VeskarV1Track02DungeonRoute *catalog,
                                           uint64_t count, int dungeon, int level,
                                           VeskarV1Track02DungeonRoute *chosen,
                                           VeskarV1Track02RouteSelection *selection) {
    VeskarV1Track02RouteSelection local;
    VeskarV1Track02RouteSelection &s = selection ? *selection : local;
    s = VeskarV1Track02RouteSelection{};
    s.status = -1;
    s.dungeon = dungeon;
    s.level = level;
    s.route_count = count;
    // Cleared before the catalog is read, so chosen must not point at one of its entries.
    if (chosen) clear_route(chosen);
    if (!catalog || !chosen || count < 1 || count > 8 || dungeon < 1 || dungeon > 7 || level < 0 ||
        level > 7)
        return -1;
    s.hash = kFnvBasis;
    const VeskarV1Track02DungeonRoute *match = nullptr;
    for (uint64_t k = 0; k < count; ++k) {
        const VeskarV1Track02DungeonRoute &r = catalog[k];
        int bad = 0;
        // The range test has to precede the duplicate test, which shifts by the level.
        if (!usable(&r) || r.level < 0 || r.level > 7)
            bad = -2;
        else if (r.dungeon != dungeon)
            bad = -3;
        else if (s.level_mask & (1u << r.level))
            bad = -4;
        if (bad) return s.status = bad;
        if (r.level == level) {
            match = &r;
            ++s.matches;
        }
        // Follows catalog order, so the same routes listed differently give another hash.
        s.hash = gk_fnv1a32_word(s.hash, r.level_hash);
        s.level_mask |= 1u << r.level;
    }
    // Three routes must produce the mask 0b111. Levels 0, 1 and 3 give 0b1011 and are refused as
    // noncontiguous.
    if (s.level_mask != (1u << count) - 1) return s.status = -5;
    // Duplicates are already excluded, so this means the level is absent, such as level 5 in a
    // three-level catalog.
    if (s.matches != 1) return s.status = 0;
    std::memcpy(static_cast<void *>(chosen), match, sizeof *chosen);
    s.ok = 1;
    return s.status = 1;
}

// Installs the target's level state in the world and makes it current.
int veskar_v1_track02_apply_level_transition(VeskarV1World *world,
                                             const VeskarV1Track02DungeonRoute *source,
                                             const VeskarV1Track02DungeonRoute *target,
                                             VeskarV1Track02LevelTransition *receipt) {
    VeskarV1Track02LevelTransition local;
    VeskarV1Track02LevelTransition &t = receipt ? *receipt : local;
    t = VeskarV1Track02LevelTransition{};
    t.status = -1;
    if (!world || !source || !target) return -1;
    // Recorded ahead of the checks, so a refused receipt still shows which move was requested.
    t.dungeon = (uint32_t)world->current_dungeon;
    t.source_level = (uint32_t)world->current_level;
    t.target_level = (uint32_t)world->transition_level;
    t.route_field = target->route_field;
    t.source_hash = source->level_hash;
    t.target_hash = target->level_hash;
    if (!world->transition_pending || world->transition_kind != 1) return t.status = 0;
    const int d = world->current_dungeon, l = world->current_level;
    // Dungeons count from 1 and levels from 0, hence the d - 1 index. These ranges must hold
    // before level_loaded is read.
    if (d < 1 || d > 7 || l < 0 || l > 7 || !world->level_loaded[d - 1][l]) return t.status = -2;
    if (!usable(source) || source->dungeon != d || source->level != l) return t.status = -2;
    if (!usable(target)) return t.status = -3;
    const VeskarV1LevelState &s = target->level_state;
    // The target must be the level the world is waiting for, in the same dungeon, and its entrance
    // must lie on the map.
    if (target->dungeon != d || target->level < 0 || target->level > 7 ||
        target->level != world->transition_level || s.width <= 0 || s.height <= 0 ||
        s.entrance_x < 0 || s.entrance_x >= s.width || s.entrance_y < 0 || s.entrance_y >= s.height)
        return t.status = -4;
    world->levels[d - 1][target->level] = s;
    world->level_loaded[d - 1][target->level] = 1;
    world->current_level = target->level;
    // With the request consumed, a repeated call returns 0 instead of installing the level again.
    world->transition_pending = 0;
    // Comes after the level change so that media cached for the previous level is not carried
    // over.
    veskar_v1_world_runtime_media_invalidate_cache(world);
    t.applied = 1;
    return t.status = 1;
}

// Looks up both routes in one catalog and then applies the move. A defective catalog already fails
// the source lookup with -2, so -3 is left for a target level that is absent or out of range. In
// the first case target_selection is not touched.
int veskar_v1_track02_apply_level_transition_from_catalog(
    VeskarV1World *world, const VeskarV1Track02DungeonRoute *catalog, uint64_t count,
    VeskarV1Track02LevelTransition *receipt, VeskarV1Track02RouteSelection *source_selection,
    VeskarV1Track02RouteSelection *target_selection) {
    VeskarV1Track02LevelTransition local;
    VeskarV1Track02LevelTransition &t = receipt ? *receipt : local;
    t = VeskarV1Track02LevelTransition{};
    t.status = -1;
    if (!world || !catalog) return -1;
    t.dungeon = (uint32_t)world->current_dungeon;
    t.source_level = (uint32_t)world->current_level;
    t.target_level = (uint32_t)world->transition_level;
    if (!world->transition_pending || world->transition_kind != 1) return t.status = 0;
    VeskarV1Track02DungeonRoute source, target;
    if (veskar_v1_track02_select_dungeon_route(catalog, count, world->current_dungeon,
                                               world->current_level, &source,
                                               source_selection) != 1)
        return t.status = -2;
    if (veskar_v1_track02_select_dungeon_route(catalog, count, world->current_dungeon,
                                               world->transition_level, &target,
                                               target_selection) != 1)
        return t.status = -3;
    // The receipt is cleared and filled again by this call, and its status replaces the one set
    // here.
    return veskar_v1_track02_apply_level_transition(world, &source, &target, &t);
}

int veskar_v1_track02_build_dungeon_route(const uint8_t *image, uint64_t length, uint64_t position,
                                          int dungeon, int level,
                                          const VeskarV1Track02BitmapAtlas *atlas,
                                          VeskarV1Track02DungeonRoute *out) {
    if (out) clear_route(out);
    // Checking position against length first keeps the subtraction from wrapping; 18 bytes must
    // remain at the position.
    if (!image || !out || position >= length || length - position < 18) return -1;
    if (atlas_check(atlas)) return -4;
    out->anchor = position;
    out->dungeon = dungeon;
    out->level = level;
    return -3;
}

int veskar_v1_track02_load_verified_dungeon_route(const uint8_t *image, uint64_t length,
                                                  const char *md5_text, uint64_t position,
                                                  int dungeon,
                                                  const VeskarV1Track02BitmapAtlas *atlas,
                                                  VeskarV1Track02DungeonRoute *out) {
    if (out) clear_route(out);
    if (!image || !length || !md5_text || !out) return -1;
    // Tested before the anchor and dungeon are recorded, so a route refused for its atlas keeps
    // both at 0.
    if (atlas_check(atlas)) return -4;
    out->anchor = position;
    out->dungeon = dungeon;
    return -3;
}
