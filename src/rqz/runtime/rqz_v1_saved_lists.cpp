/*
 * Checks saved lists of projectiles and explosions, and restores the active-group table from a
 * save image. Both validators read without changing anything and demand that the stored count
 * agrees with the slots in use. The loader picks an entry layout from the image's size and
 * version, then decodes the entries slot by slot straight into the runtime. The table is emptied
 * before it starts and again when an entry is refused, so a failed load does not leave half a
 * table behind.
 */
#include "rqz/runtime/rqz_v1_saved_lists.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_runtime.h"

// Each live slot must carry its own index, so a shifted or duplicated entry is caught. Dead slots
// are not examined beyond their live flag. A null list or a count outside the capacity returns 0
// before any slot is read.
int rqz_v1_runtime_validate_projectile_list(const Tk1ProjectileList *list) {
    if (!list || list->count < 0 || list->count > kTk1ProjectileCapacity) return 0;
    int in_use = 0;
    for (int i = 0; i < kTk1ProjectileCapacity; ++i) {
        const Tk1Projectile &p = list->slots[i];
        if (!p.live) continue;
        ++in_use;
        if (p.slot != i || p.map < 0 || p.cell < 0 || p.cell > 3 || p.direction < 0 ||
            p.direction > 3)
            return 0;
    }
    return in_use == list->count ? 1 : 0;
}

int rqz_v1_runtime_validate_explosion_list(const Tk1ExplosionList *list) {
    if (!list || list->count < 0 || list->count > kTk1ExplosionCapacity) return 0;
    int in_use = 0;
    for (int i = 0; i < kTk1ExplosionCapacity; ++i) {
        const Tk1Explosion &e = list->slots[i];
        if (!e.live) continue;
        ++in_use;
        if (e.slot != i || e.map < 0 || e.type < 0 || e.type > 255) return 0;
    }
    return in_use == list->count ? 1 : 0;
}

namespace {

// image_size is a minimum, not an exact length. The minimums follow from the entries: 110 entries
// of 60 bytes take 880 more than 110 of 52, which is the gap between 107032 and 106152.
struct Layout {
    size_t image_size;
    uint32_t version;  // 0: any version
    size_t entry_size;
};
// Checked in this order: an image long enough for the table's own entries
// takes them whatever its version.
constexpr Layout kLayouts[] = {
    {107032, 0, 60},
    {106152, 9, 52},
    {105712, 8, 48},
    {103072, 7, 24},
};

int32_t i32_at(const uint8_t *p) { return (int32_t)gk_le32(p); }

// Empties the table and returns -1, so that a caller can reject an image in one statement. The
// loader also calls it up front and ignores the result.
int refuse(RqzV1Runtime *rt) {
    std::memset(rt->active_groups, 0, sizeof rt->active_groups);
    rt->active_group_count = 0;
    return -1;
}

}  // namespace

int rqz_v1_runtime_apply_active_group_state_from_save_image(RqzV1Runtime *runtime,
                                                            const RqzV1SaveImage *image) {
    if (!runtime) return -1;
    refuse(runtime);
    if (!image || !image->bytes) return -1;
    // An image that ends before the group table counts as one without groups: success, with the
    // table already emptied.
    if (image->size < (size_t)RQZ_SAVE_IMAGE_GROUPS_AT) return 0;
    const unsigned count = gk_le16(image->bytes + RQZ_SAVE_IMAGE_GROUP_COUNT_AT);
    if (count > (unsigned)RQZ_RUNTIME_MAX_ACTIVE_GROUPS) return -1;
    size_t entry = 0;
    for (const Layout &l : kLayouts) {
        if (image->size >= l.image_size && (l.version == 0 || l.version == image->version)) {
            entry = l.entry_size;
            break;
        }
    }
    if (!entry) return -1;
    unsigned in_use = 0;
    // Entries keep their slot number, gaps included. An entry whose first word is zero is free and
    // the rest of it is not looked at.
    for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS; ++i) {
        const uint8_t *e = image->bytes + RQZ_SAVE_IMAGE_GROUPS_AT + (size_t)i * entry;
        if (!i32_at(e)) continue;
        RqzV1ActiveGroup g{};
        g.in_use = i32_at(e);
        if (entry == 60) {
            g.thing = i32_at(e + 4);
            g.map = i32_at(e + 8);
            g.x = i32_at(e + 12);
            g.y = i32_at(e + 16);
            g.cells = e[20];
            g.directions = gk_le16(e + 22);
            g.previous_x = i32_at(e + 24);
            g.previous_y = i32_at(e + 28);
            g.refreshed_x = i32_at(e + 32);
            g.refreshed_y = i32_at(e + 36);
            g.refreshed_tick = gk_le32(e + 40);
            g.target_x = i32_at(e + 44);
            g.target_y = i32_at(e + 48);
            std::memcpy(g.aspects, e + 52, 4);
            g.spare = e[56];
            // Checked in this branch alone, because the other one copies the targets from x and y,
            // which are tested below for both.
            if (g.target_x < 0 || g.target_y < 0) return refuse(runtime);
        } else {
            // The older layouts keep the square and one byte; the rest of
            // the entry starts from the square.
            g.thing = gk_le16(e + 4);
            g.map = i32_at(e + 8);
            g.x = g.previous_x = g.refreshed_x = g.target_x = i32_at(e + 12);
            g.y = g.previous_y = g.refreshed_y = g.target_y = i32_at(e + 16);
            g.spare = e[20];
        }
        // The mask keeps the type bits 10 to 13, and 0x1000 there means type 4, a group. The two
        // top bits are ignored, so 0x5003 passes as well as 0x1003.
        if (g.map < 0 || g.x < 0 || g.y < 0 || (g.thing & 0x3C00) != 0x1000)
            return refuse(runtime);
        runtime->active_groups[i] = g;
        ++in_use;
    }
    // The count in the image must match the entries found in use; a mismatch rejects the whole
    // table.
    if (in_use != count) return refuse(runtime);
    runtime->active_group_count = (uint16_t)count;
    return 0;
}
