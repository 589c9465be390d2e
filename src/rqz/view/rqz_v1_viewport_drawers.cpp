/*
 * Finds which ornament number a wall square shows. The resolver walks the square's thing list for
 * a sensor that names an ornament, and only when none does, or the dungeon data is absent, tries
 * the optional seeded random choice. -1 means no ornament.
 */
#include "rqz/view/rqz_v1_viewport_drawers.h"

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_early_plans.h"

void rqz_v1_viewport_runtime_draw_counts_reset(RqzV1ViewportDrawCounts *counts) {
    if (counts) *counts = RqzV1ViewportDrawCounts{};
}

int32_t rqz_v1_viewport_wall_ornament_ordinal_resolve_pc34(void *source, int32_t map_x,
                                                           int32_t map_y) {
    const auto *s = static_cast<const RqzV1ViewportWallOrnamentSource *>(source);
    if (!s) return -1;
    const Tk1DungeonThings *t = s->things;
    if (s->header && t) {
        uint16_t thing =
            F0511_DUNGEON_GetSquareFirstThing_Compat(s->header, t, s->map, map_x, map_y);
        const uint8_t *sensors = t->raw[TK1_THING_SENSOR];
        // 0xFFFE and 0xFFFF end the list, and the 64-step cap stops a chain that loops back on
        // itself.
        for (int n = 0; n < 64 && thing <= 0xFFFD; ++n) {
            const int index = tk1_thing_index(thing);
            // A sensor's record is 8 bytes; its sixth names the ornament in
            // its high nibble.
            if (tk1_thing_type(thing) == TK1_THING_SENSOR && sensors &&
                index < t->thing_counts[TK1_THING_SENSOR]) {
                const uint8_t byte5 = sensors[8 * (size_t)index + 5];
                // A byte of 0x30 gives ornament 3. Below 16 the high nibble is zero, so the walk
                // goes on to the next thing.
                if (byte5 > 15) return byte5 >> 4;
            }
            thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
        }
    }
    if (s->random_ornaments) {
        const int ordinal = tk1_v1_dungeon_get_random_ornament_ordinal_pc34(
            1, s->ornament_count, map_x, map_y, s->map, s->map_width, s->map_height, s->seed,
            TK1_ORNAMENT_MODULO);
        if (ordinal > 0) return ordinal;
    }
    return -1;
}
