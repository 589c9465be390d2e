// Checks of the saved projectile and explosion lists and the rebuild of
// the active-group table from the program's own saved image, as the own
// save's loader hands them over.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_projectile.h"

struct RqzV1Runtime;

// 1 when the count is at most 60 (32) and equals the records in use, and
// every record in use has its own index, a map of at least 0 and, for
// projectiles, cell and direction 0-3, for explosions a type below 256.
int rqz_v1_runtime_validate_projectile_list(const Tk1ProjectileList *list);
int rqz_v1_runtime_validate_explosion_list(const Tk1ExplosionList *list);

// The body of an own title B save: its bytes, their number and the
// format version that wrote them.
struct RqzV1SaveImage {
    const uint8_t *bytes;
    size_t size;
    uint32_t version;
};

enum : int {
    RQZ_SAVE_IMAGE_GROUP_COUNT_AT = 100428,
    RQZ_SAVE_IMAGE_GROUPS_AT = 100432,
};

// Clears the table, then fills it from the image: 0 with the count set (or
// with an empty table for an image too short to hold one), -1 with the
// table cleared for a count above 110, an entry out of bounds or not a
// group, a count that differs from the entries in use, or a layout the
// image's size and version do not give.
int rqz_v1_runtime_apply_active_group_state_from_save_image(RqzV1Runtime *runtime,
                                                            const RqzV1SaveImage *image);
