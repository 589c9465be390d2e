// Title D's proven objects and level transitions put into the world.
#include "veskar/trace/veskar_v1_runtime_publish.h"

#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "veskar/world/veskar_v1_runtime_media.h"
#include "veskar/world/veskar_v1_world_snapshot.h"

namespace {

using Receipt = VeskarV1Track02EvidenceReceipt;

// Replaces one level's objects in the world with the records of a decoded table, and carries out a
// pending level change on top of that. The object publish checks the receipt against the table,
// swaps the level's objects and fills a receipt of the result. The transition copies the target
// level into the world, calls that same publish, then places the party. Both change the caller's
// world in place, so a byte copy is taken before the first change and put back on a later refusal.
bool valid_kind(uint8_t kind) { return (kind >= 1 && kind <= 16) || kind == 128; }

// A key the lookup leaves unwritten reads as 0, which publish refuses for the record count.
uint64_t get(const Receipt &r, uint32_t key) {
    uint64_t v = 0;
    veskar_v1_runtime_evidence_value(&r, key, &v);
    return v;
}

// The =1 markers a filled receipt must carry as its proofs.
bool proofs_set(const Receipt &r, uint32_t count) {
    if (r.marker_count < count) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (r.markers[i] != 1) return false;
    return true;
}

// The world as it was, kept until a publish is through. A whole copy of
// its bytes: a refusal after any change must leave every byte as it was,
// and the world owns no heap memory, so the bytes are all it takes.
struct Saved {
    std::unique_ptr<unsigned char[]> bytes;
    explicit Saved(const VeskarV1World &w) : bytes(new unsigned char[sizeof w]) {
        std::memcpy(bytes.get(), &w, sizeof w);
    }
    void restore(VeskarV1World *w) const {
        std::memcpy(static_cast<void *>(w), bytes.get(), sizeof *w);
    }
};

// The publish's checks, its changes and its receipt; the caller restores
// the world when it returns 0.
int publish(VeskarV1World *w, int dungeon, const Receipt &s, const VeskarV1Track02ObjectTable &t,
            VeskarV1Track02ObjectPublishReceipt *out) {
    *out = VeskarV1Track02ObjectPublishReceipt{};
    if (dungeon < 1 || dungeon > VESKAR_WORLD_DUNGEONS ||
        !veskar_v1_runtime_evidence_filled(&s, VS_OBJECT_GAMEPLAY_SEMANTICS) ||
        get(s, VK_SELECTED_DUNGEON_INDEX) != (uint64_t)dungeon || !proofs_set(s, 6))
        return 0;
    const uint64_t level = get(s, VK_SELECTED_LEVEL_INDEX);
    const uint64_t count = get(s, VK_SELECTED_LEVEL_RECORD_COUNT);
    // The level test stands first because t.levels[level] is read later in the same condition. The
    // count and both hashes tie the receipt to this very table, so one proven on other records is
    // refused.
    if (level > 6 || !count || t.valid != 1 ||
        t.accepted_count > (uint64_t)VESKAR_OBJECT_TABLE_ENTRIES ||
        t.levels[level].count != count ||
        t.levels[level].entry_hash != get(s, VK_SELECTED_LEVEL_RECORD_HASH) ||
        t.levels[level].index_hash != get(s, VK_SELECTED_LEVEL_POSITION_HASH))
        return 0;
    // Dungeons count from 1 and levels from 0, so dungeon 2, level 3 is levels[1][3].
    const int d = dungeon - 1, l = (int)level;
    VeskarV1LevelState &state = w->levels[d][l];
    if (w->object_count > (uint32_t)VESKAR_MAX_OBJECTS || !w->level_loaded[d][l] ||
        state.width <= 0 || state.height <= 0)
        return 0;
    // Checks this level's records before anything changes. An entry holds its kind at byte 1, x
    // and y at 2 and 3, level at 4, flags at 5 and quantity from 6. On a level 20 wide, x 19
    // passes and x 20 is refused.
    uint32_t records = 0;
    for (uint64_t i = 0; i < t.accepted_count; ++i) {
        const uint8_t *e = t.entries[i];
        if (e[4] != (uint8_t)l) continue;
        if (!valid_kind(e[1]) || e[2] >= state.width || e[3] >= state.height) return 0;
        ++records;
    }
    uint32_t removed = 0;
    for (uint32_t i = 0; i < w->object_count; ++i)
        if (w->objects[i].dungeon == dungeon && w->objects[i].level == l) ++removed;
    // The level's old objects give up their slots first: 40 in the world, 10 removed and 12
    // records come to 42. removed can't exceed object_count, so the unsigned subtraction doesn't
    // wrap.
    if (w->object_count - removed + records > (uint32_t)VESKAR_MAX_OBJECTS) return 0;

    const uint64_t before = veskar_v1_world_hash(w);
    uint32_t kept = 0;
    // Closes the gaps in place and keeps the order: if only B of A, B, C is on this level, C moves
    // to slot 1, slot 2 is cleared and the count becomes 2.
    for (uint32_t i = 0; i < w->object_count; ++i) {
        if (w->objects[i].dungeon == dungeon && w->objects[i].level == l) continue;
        if (kept != i) w->objects[kept] = w->objects[i];
        ++kept;
    }
    for (uint32_t i = kept; i < w->object_count; ++i) w->objects[i] = VeskarV1Object{};
    w->object_count = kept;
    // The transition below relies on this to move the world to its target; it doesn't set the
    // current level itself.
    w->current_dungeon = dungeon;
    w->current_level = l;
    uint32_t placed = 0;
    for (uint64_t i = 0; i < t.accepted_count; ++i) {
        const uint8_t *e = t.entries[i];
        if (e[4] != (uint8_t)l) continue;
        const int quantity = gk_le16(e + 6);
        VeskarV1Object o{};
        o.kind = e[1];
        // The low two bits give the state while flags keeps the whole byte: 0x86 gives state 2 and
        // flags 0x86.
        o.state = e[5] & 3;
        o.x = e[2];
        o.y = e[3];
        o.level = l;
        o.dungeon = dungeon;
        // A stored quantity of 0 counts as one, so value_a is at least 1.
        o.value_a = quantity ? quantity : 1;
        o.flags = e[5];
        if (veskar_v1_object_place(w, &o) != 0) return 0;
        ++placed;
    }
    // Reached with the objects already swapped, so a mismatch here depends on the caller's
    // restore.
    if (placed != count) return 0;
    state.placed_object_count = (int32_t)placed;
    veskar_v1_world_runtime_media_invalidate_cache(w);

    VeskarV1Track02ObjectPublishReceipt &r = *out;
    r.bound[0] = r.bound[1] = r.bound[2] = 1;
    r.variant = s.variant;
    std::memcpy(r.track02_md5, s.track02_md5, sizeof r.track02_md5);
    r.record = (uint32_t)get(s, VK_RECORD);
    r.dungeon = (uint32_t)dungeon;
    r.level = (uint32_t)l;
    r.record_count = (uint32_t)count;
    r.removed = removed;
    r.placed = placed;
    r.world_object_count = w->object_count;
    r.proofs[0] = r.proofs[1] = 1;
    r.current_level = (uint32_t)w->current_level;
    r.level_object_count = (uint32_t)state.placed_object_count;
    r.world_hash_before = before;
    r.world_hash_after = veskar_v1_world_hash(w);
    return 1;
}

}  // namespace

int veskar_v1_runtime_publish_track02_object_gameplay_state(
    VeskarV1World *world, int dungeon, const Receipt *semantics,
    const VeskarV1Track02ObjectTable *table, VeskarV1Track02ObjectPublishReceipt *out) {
    if (!out) return 0;
    *out = VeskarV1Track02ObjectPublishReceipt{};
    if (!world || !semantics || !table) return 0;
    const Saved saved(*world);
    if (publish(world, dungeon, *semantics, *table, out)) return 1;
    saved.restore(world);
    *out = VeskarV1Track02ObjectPublishReceipt{};
    return 0;
}

int veskar_v1_runtime_publish_track02_level_transition(VeskarV1World *w, const Receipt *h,
                                                       const VeskarV1LevelState *target_state,
                                                       const VeskarV1Track02ObjectTable *table,
                                                       const Receipt *target,
                                                       VeskarV1Track02LevelTransitionReceipt *out) {
    if (!out) return 0;
    *out = VeskarV1Track02LevelTransitionReceipt{};
    if (!w || !h || !target_state || !table || !target ||
        !veskar_v1_runtime_evidence_filled(h, VS_LEVEL_TRANSITION_HANDOFF) || !proofs_set(*h, 6) ||
        !veskar_v1_runtime_evidence_filled(target, VS_OBJECT_GAMEPLAY_SEMANTICS))
        return 0;
    const uint64_t dungeon = get(*h, VK_SELECTED_DUNGEON_INDEX);
    const uint64_t source = get(*h, VK_SOURCE_LEVEL_INDEX), level = get(*h, VK_TARGET_LEVEL_INDEX);
    if (dungeon < 1 || dungeon > (uint64_t)VESKAR_WORLD_DUNGEONS || source > 7 || level > 7 ||
        source == level)
        return 0;
    if (get(*target, VK_SELECTED_DUNGEON_INDEX) != dungeon ||
        get(*target, VK_SELECTED_LEVEL_INDEX) != level ||
        get(*target, VK_SELECTED_LEVEL_RECORD_COUNT) != get(*h, VK_TARGET_OBJECT_RECORD_COUNT) ||
        get(*target, VK_SELECTED_LEVEL_RECORD_HASH) != get(*h, VK_TARGET_OBJECT_LEVEL_RECORD_HASH))
        return 0;
    // A negative world field becomes a huge unsigned value in these casts, so it matches none of
    // the bounded receipt values.
    if (!w->transition_pending || w->transition_kind != 1 ||
        (uint64_t)w->current_dungeon != dungeon || (uint64_t)w->current_level != source ||
        (uint64_t)w->transition_level != level)
        return 0;
    if (target_state->width <= 0 || target_state->height <= 0 || w->party.x < 0 || w->party.y < 0 ||
        w->party.x >= target_state->width || w->party.y >= target_state->height)
        return 0;

    // Taken before the level is copied in: the object publish restores only the world it was
    // handed, which by then holds the new level.
    const Saved saved(*w);
    const uint64_t before = veskar_v1_world_hash(w);
    const uint32_t pending = (uint32_t)w->transition_pending;
    const int d = (int)dungeon - 1, l = (int)level;
    // The object publish refuses a level that isn't marked loaded or has no size, so both writes
    // must come before the call.
    w->levels[d][l] = *target_state;
    w->level_loaded[d][l] = 1;
    VeskarV1Track02ObjectPublishReceipt published;
    // Left here, the copied level and its loaded mark would keep a world
    // that is neither before nor after the transition: everything goes back.
    if (!veskar_v1_runtime_publish_track02_object_gameplay_state(w, (int)dungeon, target, table,
                                                                 &published) ||
        published.blockers[0] || published.blockers[1]) {
        saved.restore(w);
        return 0;
    }
    veskar_v1_party_place(w, target_state->entrance_x, target_state->entrance_y, w->party.facing);
    w->transition_pending = 0;
    w->transition_level = 0;
    // The publish has invalidated the cache already, but the party and the transition fields have
    // changed since.
    veskar_v1_world_runtime_media_invalidate_cache(w);

    VeskarV1Track02LevelTransitionReceipt &r = *out;
    r.bound[0] = r.bound[1] = r.bound[2] = 1;
    r.variant = h->variant;
    std::memcpy(r.track02_md5, h->track02_md5, sizeof r.track02_md5);
    r.record = (uint32_t)get(*h, VK_RECORD);
    r.dungeon = (uint32_t)dungeon;
    r.source_level = (uint32_t)source;
    r.target_level = (uint32_t)level;
    r.pending_before = pending;
    r.pending_after = (uint32_t)w->transition_pending;
    r.loaded = (uint32_t)w->level_loaded[d][l];
    r.current_level = (uint32_t)w->current_level;
    r.party_x = w->party.x;
    r.party_y = w->party.y;
    r.facing = w->party.facing;
    r.placed = published.placed;
    r.level_object_count = (uint32_t)w->levels[d][l].placed_object_count;
    // This hash predates the level copy; published.world_hash_before already includes it.
    r.world_hash_before = before;
    r.world_hash_after = veskar_v1_world_hash(w);
    return 1;
}
