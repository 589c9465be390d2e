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

// Builds one receipt that records which routes a Track 02 image yields. The capture first checks
// that the bytes hash to the given MD5, then takes the object-table and level receipts, and last
// loads dungeon 1's first level into a scratch world to test its entrance and the party's start.
// Each successful step folds its hash or facts into a running digest. A failure of the checks or
// of the world steps leaves the receipt zeroed, while a missing table or level receipt does not
// stop the capture. The two copy functions then carry the anchors into a runtime entry result.
constexpr uint32_t kBasis = 0x811C9DC5u;
constexpr uint32_t kObjectSeed = 0x040C5B8Cu;

// Hashes the whole buffer and compares the text with strcmp, so the caller's MD5 must use the same
// letter case as the hasher writes. A failed hash counts as a mismatch.
bool matches(const uint8_t *bytes, uint64_t length, const char *md5) {
    char got[33] = {};
    return asset_memory_md5_hex(bytes, (size_t)length, got) && std::strcmp(got, md5) == 0;
}

// Folds the full object_count in first, before the loop is capped at the table size, so two worlds
// with the same stored objects but different counts take different input into the digest.
uint32_t object_digest(const VeskarV1World &w) {
    uint32_t u = gk_fnv1a32_word(w.object_count, kObjectSeed);
    const uint32_t limit = VESKAR_MAX_OBJECTS;
    const uint32_t n = w.object_count < limit ? w.object_count : limit;
    for (uint32_t i = 0; i < n; ++i) {
        const VeskarV1Object &o = w.objects[i];
        // Packs the position into one word: level 1, x 5, y 9 gives 0x010509. The masks keep a
        // negative coordinate inside its own byte, so -1 becomes 0xFF and does not spill over the
        // others.
        const uint32_t place = (uint32_t)(o.level & 0xFF) << 16 | (uint32_t)(o.x & 0xFF) << 8 | (uint32_t)(o.y & 0xFF);
        u = gk_fnv1a32_word(gk_fnv1a32_word(u, (uint32_t)o.id), o.kind);
        u = gk_fnv1a32_word(gk_fnv1a32_word(u, place), o.flags);
    }
    const uint32_t digest = gk_fnv1a32_word(u, kBasis);
    // A digest that comes out as 0 is replaced by the seed, which keeps 0 in the receipt for "no
    // digest taken", the value a zeroed receipt has.
    return digest ? digest : kObjectSeed;
}

}  // namespace

void veskar_v1_startup_all_dungeon_route_receipt_init(VeskarV1AllDungeonRouteReceipt *receipt) {
    if (receipt) std::memset(static_cast<void *>(receipt), 0, sizeof *receipt);
}

namespace {

// The object-table receipt's summary: its bank and window counts, and bank
// 0's first object window as the anchor.
void summarise(const VeskarV1Track02ObjectRouteReceipt &r, VeskarV1ObjectTableRouteSummary *out) {
    const VeskarV1Track02RouteWindow &w = r.first[0];
    out->captured = 1;
    out->counts[0] = (int32_t)r.banks_bound;
    out->counts[1] = (int32_t)r.object_windows;
    out->anchor.offset = w.start;
    out->anchor.span = w.length;
    out->anchor.digest = w.hash;
    out->anchor.block = w.level_block;
}

// The level receipt's summary: banks seen and hand-offs bound, its start-up
// route and first hand-off, the start-up level's size, and bank 0's first
// object window.
void summarise(const VeskarV1Track02LevelRouteReceipt &r, VeskarV1LevelRouteSummary *out) {
    out->captured = 1;
    out->counts[0] = (int32_t)r.bank_count;
    out->counts[1] = (int32_t)r.handoffs_bound;
    out->level_count = (int32_t)r.route.count;
    out->evidence = r.evidence;
    VeskarV1LevelRouteAnchor &a = out->anchor;
    a.route_count = r.route.count;
    a.route_found = (uint32_t)r.route.found;
    a.route[0] = r.route.anchor;
    a.route[1] = r.route.offset;
    a.route[2] = r.route.user_offset;
    a.handoff[0] = r.first_handoff.anchor;
    a.handoff[1] = r.first_handoff.offset;
    a.handoff[2] = r.first_handoff.user_offset;
    a.window_offset = r.first[0].start;
    a.window_digest = r.first[0].hash;
    a.level_width = r.banks[0].width;
    a.level_height = r.banks[0].height;
    a.handoff_packed_size = r.first_handoff.packed_size;
    a.handoff_word = r.first_handoff.word;
    a.window_span = r.first[0].length;
    a.window_block = (uint32_t)r.first[0].level_block;
    a.window_width = r.first[0].width;
    a.window_height = r.first[0].height;
}

// The object-table route receipt has no placement facts (no disc route is
// known to carry them), so no dungeon's objects count as routed yet.
bool receipt_reports_placement(const VeskarV1Track02ObjectRouteReceipt &) { return false; }

// Every object of the scratch world stands on a loaded level of dungeon 1,
// inside it, and level 0 placed exactly as many.
bool objects_placed(const VeskarV1World &w) {
    // The count is tested before the loop indexes the object table, so a count past either limit
    // is refused without reading an entry.
    if (w.object_count > 4096 || w.object_count > VESKAR_MAX_OBJECTS) return false;
    for (uint32_t i = 0; i < w.object_count; ++i) {
        const VeskarV1Object &o = w.objects[i];
        // The level range must be tested before level_loaded is indexed with it; the short-circuit
        // order guards the array. Dungeon numbers start at 1 and the arrays at 0, hence dungeon 1
        // with index 0.
        if (o.id < 1 || o.dungeon != 1 || o.level < 0 || o.level >= VESKAR_WORLD_LEVELS ||
            !w.level_loaded[0][o.level] || !o.kind)
            return false;
        const VeskarV1LevelState &l = w.levels[0][o.level];
        if (o.x < 0 || o.x >= l.width || o.y < 0 || o.y >= l.height) return false;
    }
    // Both sides are widened to 64 bits, so a negative placed count cannot wrap and match. An
    // empty world passes when level 0 also placed none.
    return (int64_t)w.object_count == (int64_t)w.levels[0][0].placed_object_count;
}

}  // namespace

// Returns 1 with captured set, or 0 with the receipt zeroed; a null out also returns 0. The caller
// can therefore read the receipt after a refusal and find no leftover facts in it.
int veskar_v1_startup_runtime_capture_all_dungeon_routes(const uint8_t *track02, uint64_t length, const char *md5,
                                                         const VeskarV1StartupMediaReceipt *media,
                                                         VeskarV1AllDungeonRouteReceipt *out) {
    if (!out) return 0;
    veskar_v1_startup_all_dungeon_route_receipt_init(out);
    // The order matters for cost and for meaning: the MD5 text must name a known variant before
    // the whole image is hashed, and the image must match that text before anything is captured
    // from it.
    if (!track02 || !length || !md5 || !md5[0] || !veskar_v1_track02_variant_for_md5(md5) ||
        !matches(track02, length, md5) || !veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(media)) {
        return 0;
    }
    // The running digest starts at kBasis. The object-table hash goes in first and the level hash
    // second; a capture that fails leaves h as it was, so the digest also depends on which of the
    // two succeeded.
    uint32_t h = kBasis;
    auto objects = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
    const bool objects_captured =
        veskar_v1_track02_capture_object_table_route_receipt(track02, length, md5, objects.get()) == 1;
    if (objects_captured) {
        out->route_flags |= objects->role_mask;
        summarise(*objects, &out->object_table);
        out->object_table_digest = objects->hash;
        h = gk_fnv1a32_word(objects->hash, kBasis);
    }
    auto levels = std::make_unique<VeskarV1Track02LevelRouteReceipt>();
    if (veskar_v1_track02_capture_level_route_receipt(track02, length, md5, levels.get()) == 1) {
        out->route_flags |= levels->evidence;
        summarise(*levels, &out->level);
        out->level_digest = levels->hash;
        h = gk_fnv1a32_word(h, levels->hash);
    }
    // Dungeon 1's initial level on a scratch world over the bound media.
    auto world = std::make_unique<VeskarV1World>();
    std::memset(static_cast<void *>(world.get()), 0, sizeof *world);
    veskar_v1_world_init_runtime(world.get());
    // These calls build on each other and run left to right: bind the media to the world, load the
    // initial level, then select its bank. The first one that does not return 1 stops the chain.
    if (veskar_v1_startup_media_bind_runtime_receipt(world.get(), media) != 1 ||
        veskar_v1_startup_runtime_inspect_track02_initial_level(world.get(), track02, length, md5, 1, nullptr, 0) !=
            1 ||
        veskar_v1_world_runtime_media_select_level_bank(world.get(), 1, 1, 0) != 1) {
        // The two captures above may already have written summaries, flags and digests, so the
        // receipt is cleared again before refusing.
        veskar_v1_startup_all_dungeon_route_receipt_init(out);
        return 0;
    }
    const VeskarV1World &w = *world;
    const VeskarV1LevelState &level = w.levels[0][0];
    // The level size is bounded first and the entrance is then held inside it, which is what makes
    // the squares lookup below stay in the array. A level of width 1 accepts entrance_x 0 alone.
    const bool entered =
        w.current_dungeon == 1 && w.current_level == 0 && w.level_loaded[0][0] && level.width >= 1 &&
        level.width <= VESKAR_LEVEL_SIDE && level.height >= 1 && level.height <= VESKAR_LEVEL_SIDE &&
        level.entrance_x >= 0 && level.entrance_x < level.width && level.entrance_y >= 0 &&
        level.entrance_y < level.height;
    const uint8_t code = entered ? level.squares[level.entrance_y][level.entrance_x] : 0;
    // Square codes 0, 11, 12 and 14 are refused as a start. The party must also stand exactly on
    // the entrance and face the way load_words[0] says, or the world did not start as the level
    // describes.
    if (!entered || code == 0 || code == 11 || code == 12 || code == 14 || w.party.x != level.entrance_x ||
        w.party.y != level.entrance_y || w.party.facing != level.load_words[0]) {
        veskar_v1_startup_all_dungeon_route_receipt_init(out);
        return 0;
    }
    ++out->dungeon_count;
    out->dungeon_mask |= 1u;
    // While receipt_reports_placement returns false, the short circuit skips objects_placed and
    // the object route fields stay 0. The plain object count and digest are still recorded further
    // down.
    if (objects_captured && receipt_reports_placement(*objects) && objects_placed(w)) {
        ++out->object_route_count;
        out->object_route_mask |= 1u;
        out->object_route_total += (int32_t)w.object_count;
    }
    if (level.load_words[1] == 3) ++out->semantic_count;
    out->object_count = (int32_t)w.object_count;
    out->object_digest = object_digest(w);
    const uint32_t bank =
        gk_fnv1a32_word(gk_fnv1a32_word(h, 1u), w.runtime_media.selected_bank.identity_value);
    // Entrance x goes in the high half and y in the low half: x 5, y 9 gives 0x00050009, so
    // swapping the two changes the word.
    out->combined_digest =
        gk_fnv1a32_word(bank, ((uint32_t)level.entrance_x << 16) ^ (uint32_t)level.entrance_y);
    out->all_semantic = out->semantic_count == 7;
    out->all_objects = out->object_route_count == 7 && out->object_route_mask == 0x7F;
    // Seven dungeons fill bits 0 to 6, which is 0x7F. With one dungeon recorded, the count is 1
    // and the mask 0x01, so complete is 0 even though captured is set below; readers must not take
    // one for the other.
    out->complete = out->dungeon_count == 7 && out->dungeon_mask == 0x7F && out->object_table.captured &&
                    out->level.captured && out->all_semantic && out->all_objects;
    out->selected_bank = w.runtime_media.selected_bank;
    out->captured = 1;
    return 1;
}

// Copies the anchor alone and does not look at captured, so a zeroed receipt writes zeros over the
// result's object anchor. Null arguments leave the result untouched.
void veskar_v1_startup_copy_object_anchor_receipt(const VeskarV1AllDungeonRouteReceipt *receipt,
                                                  VeskarV1RuntimeEntryResult *result) {
    if (!receipt || !result) return;
    const VeskarV1ObjectRouteAnchor &from = receipt->object_table.anchor;
    VeskarV1ObjectRouteAnchor &to = result->route_summary.object_anchor;
    to.offset = from.offset;
    to.span = from.span;
    to.digest = from.digest;
    to.block = from.block;
}

void veskar_v1_startup_copy_level_anchor_receipt_u64(const VeskarV1AllDungeonRouteReceipt *receipt,
                                                     VeskarV1RuntimeEntryResult *result) {
    if (!receipt || !result) return;
    const VeskarV1LevelRouteAnchor &from = receipt->level.anchor;
    VeskarV1LevelRouteAnchor &to = result->route_summary.level_anchor;
    to.route_count = from.route_count;
    to.route_found = from.route_found;
    // Slots 0, 1 and 2 hold the anchor, offset and user offset, in the order summarise filled
    // them, for both the route and the hand-off.
    for (int k = 0; k < 3; ++k) {
        to.route[k] = from.route[k];
        to.handoff[k] = from.handoff[k];
    }
    to.window_offset = from.window_offset;
    to.window_digest = from.window_digest;
    to.level_width = from.level_width;
    to.level_height = from.level_height;
    to.handoff_packed_size = from.handoff_packed_size;
    to.handoff_word = from.handoff_word;
    to.window_span = from.window_span;
    to.window_block = from.window_block;
    to.window_width = from.window_width;
    to.window_height = from.window_height;
}
