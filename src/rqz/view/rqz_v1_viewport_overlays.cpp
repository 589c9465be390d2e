/*
 * Works out where floor objects, creatures, projectiles and explosions appear in the dungeon view,
 * and packs the results into flat draw records. A collector scans the squares ahead of the party
 * from far to near, follows each square's thing list and fills one overlay per visible object or
 * creature through the placement functions. Projectiles and explosions are placed one at a time
 * from map coordinates. A placement carries a valid flag, which the blit functions check before
 * they copy it. Apart from the current dungeon used as a fallback, no state is kept between calls,
 * and the point tables are constant.
 */
#include "rqz/view/rqz_v1_viewport_overlays.h"

#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/rules/tk1_weapon_info.h"

namespace {

// The point tables hold y values measured from the top of the view. Adding 33 turns them into
// frame coordinates, so view_y and frame_y differ by exactly this amount.
constexpr int32_t kViewTop = 33;
constexpr int32_t kLayoutFlag = 0x8000;

struct Point {
    int16_t x, y;
};

// Rows come from zone_point_row and columns are the cell. A {0, 0} entry means there is no point,
// and the object placement then falls back to a formula.
const Point kObjectPoints[12][4] = {
    {{0, 0}, {0, 0}, {127, 70}, {98, 70}},       {{0, 0}, {0, 0}, {62, 70}, {25, 70}},
    {{0, 0}, {0, 0}, {200, 70}, {162, 70}},      {{0, 0}, {0, 0}, {2, 70}, {-35, 70}},
    {{0, 0}, {0, 0}, {258, 70}, {222, 70}},      {{94, 78}, {131, 78}, {136, 88}, {89, 88}},
    {{10, 78}, {53, 79}, {41, 88}, {-14, 89}},   {{171, 78}, {218, 78}, {236, 89}, {184, 88}},
    {{83, 99}, {141, 99}, {150, 115}, {76, 115}}, {{-40, 101}, {24, 99}, {5, 114}, {-79, 117}},
    {{200, 99}, {262, 101}, {301, 117}, {220, 114}}, {{66, 133}, {158, 133}, {0, 0}, {0, 0}},
};

// Same row and column layout as kObjectPoints, also in view coordinates. Projectile placement
// reads rows 3 and 4, the outermost squares at depth 3.
const Point kProjectilePoints[12][4] = {
    {{0, 0}, {0, 0}, {129, 47}, {95, 47}},     {{0, 0}, {0, 0}, {62, 47}, {25, 47}},
    {{0, 0}, {0, 0}, {200, 47}, {162, 47}},    {{0, 0}, {0, 0}, {2, 47}, {-35, 47}},
    {{0, 0}, {0, 0}, {258, 47}, {202, 47}},    {{92, 47}, {132, 46}, {136, 47}, {88, 47}},
    {{10, 47}, {53, 47}, {41, 47}, {-14, 47}}, {{171, 47}, {218, 47}, {236, 47}, {183, 47}},
    {{83, 47}, {140, 47}, {148, 47}, {76, 47}}, {{-40, 47}, {26, 47}, {5, 47}, {-79, 47}},
    {{197, 47}, {262, 47}, {301, 47}, {220, 47}}, {{66, 47}, {158, 47}, {0, 0}, {0, 0}},
};

// Creature foot points for the squares straight ahead. The row is set * 3 + (depth - 1). Columns 0
// to 3 are positions within a group, and column 4 is used for a creature standing alone.
const Point kCentre[9][5] = {
    {{83, 106}, {141, 106}, {148, 119}, {76, 119}, {112, 111}},
    {{92, 83}, {131, 83}, {132, 90}, {91, 90}, {112, 85}},
    {{97, 67}, {125, 67}, {129, 72}, {95, 72}, {112, 72}},
    {{81, 119}, {142, 119}, {112, 105}, {112, 111}, {112, 119}},
    {{91, 90}, {132, 90}, {112, 83}, {112, 85}, {112, 89}},
    {{94, 73}, {128, 73}, {112, 70}, {112, 70}, {112, 73}},
    {{83, 79}, {141, 79}, {148, 85}, {76, 85}, {112, 81}},
    {{92, 65}, {131, 65}, {132, 67}, {91, 67}, {112, 66}},
    {{95, 59}, {127, 59}, {129, 61}, {93, 61}, {112, 60}},
};

// Foot points for squares off to the side, in left and right row pairs: row = set * 6 + (depth -
// 1) * 2 + (1 if lateral is positive). Set 1 at depth 2 on the right is 6 + 2 + 1 = row 9. The
// columns match kCentre.
const Point kSide[18][5] = {
    {{46, 103}, {118, 103}, {101, 119}, {0, 0}, {79, 111}},   {{107, 103}, {177, 103}, {0, 0}, {123, 119}, {144, 111}},
    {{99, 81}, {146, 81}, {135, 90}, {80, 90}, {120, 85}},    {{77, 81}, {124, 81}, {143, 90}, {89, 90}, {105, 85}},
    {{131, 70}, {163, 70}, {158, 75}, {120, 75}, {145, 72}},  {{59, 70}, {91, 70}, {107, 75}, {66, 75}, {79, 72}},
    {{0, 0}, {101, 119}, {84, 105}, {70, 111}, {77, 119}},    {{123, 119}, {0, 0}, {139, 105}, {153, 111}, {146, 119}},
    {{80, 90}, {135, 90}, {125, 83}, {120, 85}, {125, 90}},   {{89, 90}, {143, 90}, {99, 83}, {105, 85}, {98, 90}},
    {{120, 75}, {158, 75}, {149, 70}, {145, 72}, {150, 75}},  {{66, 75}, {104, 75}, {75, 70}, {79, 72}, {73, 75}},
    {{46, 79}, {118, 79}, {101, 85}, {0, 0}, {79, 81}},       {{107, 79}, {177, 79}, {0, 0}, {123, 85}, {144, 81}},
    {{99, 65}, {146, 65}, {135, 67}, {80, 67}, {120, 66}},    {{77, 65}, {124, 65}, {143, 67}, {89, 67}, {105, 66}},
    {{131, 59}, {163, 59}, {158, 61}, {120, 61}, {145, 60}},  {{59, 59}, {91, 59}, {107, 61}, {66, 61}, {79, 60}},
};

// Each pair holds an x and a y index into a row of kPileSets, so the objects of a pile are
// scattered instead of drawn on one spot.
const uint8_t kPileIndices[16][2] = {{2, 5}, {0, 6}, {5, 7}, {3, 0}, {7, 1}, {1, 2}, {6, 3}, {3, 3},
                                     {5, 5}, {2, 6}, {7, 7}, {1, 0}, {3, 1}, {6, 2}, {1, 3}, {5, 3}};
// Pixel offsets with one row per depth, nearest first. The spread shrinks from 3 pixels to 2 to 1
// as the pile gets farther away.
const int8_t kPileSets[3][8] = {{0, 1, 2, 3, 0, -3, -2, -1}, {0, 1, 1, 2, 0, -2, -1, -1}, {0, 1, 1, 1, 0, -1, -1, -1}};

// Indexed by creature type. Values must stay within 0 to 2, because they pick the row block in
// kCentre and kSide and the placement refuses anything else.
const uint8_t kCoordinateSets[27] = {1, 0, 0, 2, 1, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 0, 1, 1, 0, 1, 1, 1, 1};
const uint8_t kTransparent[27] = {13, 11, 11, 4, 4, 8, 13, 4, 4, 4, 4, 4, 4, 13, 4, 4, 4, 4, 4, 13, 4, 4, 4, 4, 4, 4, 4};

// View-square ordinal of (depth, lateral), -1 none.
int32_t view_square(int32_t depth, int32_t lateral) {
    // Rows are depth 1 to 3, columns lateral -1 to 1, so depth 1 straight ahead is 3. The two
    // outer squares exist only at depth 3 and are handled before the range check, which would
    // reject them.
    static const int32_t k[3][3] = {{4, 3, 5}, {7, 6, 8}, {12, 11, 13}};
    if (depth == 3 && lateral == -2) return 14;
    if (depth == 3 && lateral == 2) return 15;
    if (depth < 1 || depth > 3 || lateral < -1 || lateral > 1) return -1;
    return k[depth - 1][lateral + 1];
}

// The zone-point row of a view-square ordinal, -1 none.
int32_t zone_point_row(int32_t ordinal) {
    // Ordinal 3 (depth 1, centre) maps to row 8 and ordinal 14 to row 3. Gaps hold -1. This table
    // must stay in step with view_square and with the row order of the point tables.
    static const int8_t k[16] = {11, -1, -1, 8, 9, 10, 5, 6, 7, -1, -1, 0, 1, 2, 3, 4};
    return ordinal >= 0 && ordinal < 16 ? k[ordinal] : -1;
}

// Facing 0 looks toward smaller y, 1 toward larger x, 2 toward larger y and 3 toward smaller x;
// positive lateral is to the right. Facing 1 at (5, 5) with depth 2 and lateral -1 gives (7, 4).
void map_from_relative(int32_t facing, int32_t x, int32_t y, int32_t depth, int32_t lateral, int32_t *mx,
                       int32_t *my) {
    switch (facing & 3) {
        case 0: *mx = x + lateral, *my = y - depth; break;
        case 1: *mx = x + depth, *my = y + lateral; break;
        case 2: *mx = x - lateral, *my = y + depth; break;
        default: *mx = x - depth, *my = y - lateral; break;
    }
}

// Exact inverse of map_from_relative: from (5, 5) facing 1, the square (7, 4) gives back depth 2
// and lateral -1. A change to one rotation must be mirrored in the other.
void relative_of(int32_t facing, int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t *depth, int32_t *lateral) {
    const int32_t dx = tx - x, dy = ty - y;
    switch (facing & 3) {
        case 0: *depth = -dy, *lateral = dx; break;
        case 1: *depth = dx, *lateral = dy; break;
        case 2: *depth = dy, *lateral = -dx; break;
        default: *depth = -dx, *lateral = -dy; break;
    }
}

bool square_shows_things(const RqzV1Dungeon *d, int32_t map, int32_t x, int32_t y) {
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    if (raw < 0) return false;
    // The wide layout keeps the square type in the low five bits, the other one in bits 5 to 7.
    const int type = d->layout == RQZ_DUNGEON_LAYOUT_WIDE ? (raw & 31) : (raw >> 5) & 7;
    if (type == 0 || type > 6) return false;
    // For type 4 the low three bits are a state, and only 0, 1 and 5 let the contents show. Type 6
    // needs bit 0 or bit 2 set.
    if (type == 4) {
        const int state = raw & 7;
        return state == 0 || state == 1 || state == 5;
    }
    if (type == 6) return (raw & 5) != 0;
    return true;
}

// The runtime's own dungeon wins. Otherwise the current global one is used, which may be null, so
// callers test the result.
const RqzV1Dungeon *dungeon_of(const RqzV1Runtime *runtime) {
    return runtime && runtime->own_dungeon ? runtime->own_dungeon : rqz_v1_dungeon_get_current();
}

}  // namespace

// Lists the squares that show things, far to near and left to right. The return value counts every
// match, even those beyond capacity, so a null out can be used to measure the size needed. Compare
// it with capacity before reading the array.
int32_t rqz_v1_viewport_runtime_collect_overlay_cells(const RqzV1Dungeon *d, int32_t map, int32_t facing, int32_t x,
                                                      int32_t y, RqzV1ViewportOverlayCell *out, int32_t capacity) {
    if (!d || !d->data || map < 0 || map >= d->map_count) return 0;
    int32_t found = 0;
    for (int32_t depth = 3; depth >= 1; --depth) {
        const int32_t reach = depth == 3 ? 2 : 1;
        for (int32_t lateral = -reach; lateral <= reach; ++lateral) {
            int32_t mx = 0, my = 0;
            map_from_relative(facing, x, y, depth, lateral, &mx, &my);
            if (!square_shows_things(d, map, mx, my)) continue;
            const int first = rqz_v1_dungeon_get_first_thing(d, map, mx, my);
            // Values from 0xFFFE up are list ends, and a negative value means no thing could be
            // read, so the square adds no cell.
            if (first < 0 || first >= 0xFFFE) continue;
            if (out && found < capacity) out[found] = {depth, lateral, mx, my, (uint16_t)first};
            ++found;
        }
    }
    return found;
}

// Runs two passes over the same cells, so every object overlay comes before the first creature
// overlay in the output. As with the cell collector, the result may be larger than capacity.
int32_t rqz_v1_viewport_runtime_collect_thing_overlays(const RqzV1Runtime *runtime, RqzV1ViewportThingOverlay *out,
                                                       int32_t capacity) {
    const RqzV1Dungeon *d = dungeon_of(runtime);
    if (!runtime || !d) return 0;
    RqzV1ViewportOverlayCell cells[RQZ_VIEWPORT_MAX_OVERLAY_CELLS];
    int32_t n = rqz_v1_viewport_runtime_collect_overlay_cells(d, (int32_t)runtime->party_map,
                                                              (int32_t)(runtime->party_direction & 3),
                                                              (int32_t)runtime->party_x, (int32_t)runtime->party_y,
                                                              cells, RQZ_VIEWPORT_MAX_OVERLAY_CELLS);
    // The collector's count can exceed the array it filled, so it is clamped before the loops
    // index cells.
    if (n > RQZ_VIEWPORT_MAX_OVERLAY_CELLS) n = RQZ_VIEWPORT_MAX_OVERLAY_CELLS;
    int32_t found = 0;
    auto base = [](const RqzV1ViewportOverlayCell &c, int32_t kind, uint16_t thing) {
        RqzV1ViewportThingOverlay o{};
        o.kind = kind;
        o.thing = thing;
        o.depth = c.depth;
        o.lateral = c.lateral;
        o.map_x = c.map_x;
        o.map_y = c.map_y;
        return o;
    };
    for (int32_t i = 0; i < n; ++i) {
        uint16_t thing = cells[i].first_thing;
        // The pile number runs over the whole square, not per cell, so two objects in different
        // cells still get different shifts.
        int32_t pile = 0;
        for (int k = 0; k < 64 && thing < 0xFFFE; ++k) {
            RqzV1ObjectOverlayInfo info;
            if (rqz_v1_runtime_object_overlay_info(runtime, thing, &info)) {
                if (out && found < capacity) {
                    RqzV1ViewportThingOverlay o = base(cells[i], 1, thing);
                    o.slot = pile;
                    o.object_type = info.type;
                    o.object_cell = info.relative_cell;
                    o.object_icon = info.icon;
                    o.object_subtype = info.subtype;
                    // The result is not tested: an object that can't be placed still takes an
                    // entry, with valid left at 0, and the blit functions then refuse it.
                    rqz_v1_viewport_runtime_object_overlay_pile_placement(cells[i].depth, cells[i].lateral,
                                                                          info.relative_cell, pile, &o.object);
                    // The placement function knows nothing about the object itself, so the type,
                    // subtype and icon are filled in after it has overwritten the record.
                    o.object.object_type = info.type;
                    o.object.object_subtype = info.subtype;
                    o.object.icon = info.icon;
                    out[found] = o;
                }
                ++found;
                ++pile;
            }
            thing = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, thing);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        uint16_t thing = cells[i].first_thing;
        for (int k = 0; k < 64 && thing < 0xFFFE; ++k) {
            RqzV1GroupOverlayInfo g;
            if (rqz_v1_runtime_group_overlay_info(d, thing, &g)) {
                // Held to 1 to 4, since the loop below indexes the group's cells and four of them
                // are copied into the overlay.
                const int32_t count = g.visible_count < 1 ? 1 : g.visible_count > 4 ? 4 : g.visible_count;
                const int32_t set = rqz_v1_viewport_runtime_creature_coordinate_set(g.creature_type);
                for (int32_t c = 0; c < count; ++c) {
                    RqzV1ViewportCreaturePlacement p;
                    // Unlike objects, a creature whose placement fails is skipped and not counted.
                    if (!rqz_v1_viewport_runtime_group_overlay_slot_placement(cells[i].depth, cells[i].lateral, set,
                                                                              count, g.cells[c], &p))
                        continue;
                    p.creature_type = g.creature_type;
                    p.direction = g.direction;
                    p.lateral_again = cells[i].lateral;
                    p.transparent = rqz_v1_viewport_runtime_creature_transparent_color(g.creature_type);
                    if (out && found < capacity) {
                        RqzV1ViewportThingOverlay o = base(cells[i], 2, thing);
                        o.slot = c;
                        o.creature_cell = g.cells[c];
                        o.creature_type = g.creature_type;
                        o.direction = g.direction;
                        o.creature_count = count;
                        for (int32_t j = 0; j < 4; ++j) o.creature_cells[j] = g.cells[j];
                        o.creature = p;
                        out[found] = o;
                    }
                    ++found;
                }
                break;  // only the first group of a square
            }
            thing = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, thing);
        }
    }
    return found;
}

// Turns a square, a cell and a pile number into a floor point, its pile shift and an icon corner.
// On refusal it returns 0 but still writes a record with valid at 0 and zone and icon at -1, so
// out is defined whenever it is non-null.
int rqz_v1_viewport_runtime_object_overlay_pile_placement(int32_t depth, int32_t lateral, int32_t cell, int32_t pile,
                                                          RqzV1ViewportObjectPlacement *out) {
    if (!out) return 0;
    RqzV1ViewportObjectPlacement p{};
    p.depth = depth;
    p.lateral = lateral;
    p.cell = p.cell_again = cell;
    p.pile = p.pile_again = pile;
    p.origin_y = kViewTop;
    p.view_width = 224;
    p.view_height = 136;
    p.depth_index = depth - 1;
    p.zone = -1;
    p.zone_row = -1;
    p.icon = -1;
    p.scale_units = 10;
    p.scale_base = 1;
    p.view_square = view_square(depth, lateral);
    // These tests protect the table lookups below: cell indexes a column, and a negative pile
    // would give a negative remainder.
    if (cell < 0 || cell > 3 || p.view_square < 0 || pile < 0) {
        *out = p;
        return 0;
    }
    p.valid = 1;
    p.zone_row = zone_point_row(p.view_square);
    const int32_t set = depth - 1;
    // Cells 2 and 3 are nearer to the viewer and get a step one lower. Depth 2 gives 2 for cell 0
    // and 1 for cell 2; depth 3 gives 4 and 3. Depth 1 is always 0.
    p.scale_index[0] = depth == 1 ? 0 : (2 * (depth - 1) - (cell > 1 ? 1 : 0) < 4 ? 2 * (depth - 1) - (cell > 1) : 4);
    // Only the two outermost squares get a zone. Cell 2 on the left gives 2514 with the flag bit
    // set, which rqz_v1_viewport_runtime_object_source_zone_row turns back into row 3.
    if (p.view_square == 14) p.zone = (2512 + cell) | kLayoutFlag;
    if (p.view_square == 15) p.zone = (2516 + cell) | kLayoutFlag;
    const Point pt = p.zone_row >= 0 ? kObjectPoints[p.zone_row][cell] : Point{0, 0};
    if (pt.x != 0 || pt.y != 0) {
        p.x = pt.x;
        p.frame_y = pt.y + kViewTop;
        p.from_table = 1;
    } else {
        // The fallback y is already a frame coordinate, so kViewTop is not added. Depth 3, lateral
        // 0, cell 0 lands at (112, 69).
        p.x = 112 + 42 * lateral;
        p.frame_y = 141 - 24 * depth;
    }
    p.x_again = p.x;
    p.view_y = p.frame_y - kViewTop;
    // The shift tables repeat every 16 things of a pile.
    p.x_shift_index = kPileIndices[pile % 16][0];
    p.y_shift_index = kPileIndices[pile % 16][1];
    p.x_shift = kPileSets[set][p.x_shift_index];
    p.y_shift = kPileSets[set][p.y_shift_index];
    p.shifted_x = p.x + p.x_shift;
    p.shifted_y = p.frame_y + p.y_shift;
    // The icon moves toward its side of the square, 5 pixels left for cells 0 and 2 and right for
    // 1 and 3, and 3 pixels down for cells 2 and 3. The corner is then 8 pixels up and left of
    // that centre.
    p.icon_centre_x = p.shifted_x + ((cell == 0 || cell == 2) ? -5 : 5);
    p.icon_centre_y = p.shifted_y + (cell >= 2 ? 3 : 0);
    p.icon_left = p.icon_centre_x - 8;
    p.icon_top = p.icon_centre_y - 8;
    *out = p;
    return 1;
}

// Places one creature of a group. The set and square must be valid, while an odd cell is tolerated
// and mapped to a usable column. A refused call still writes a record with valid at 0.
int rqz_v1_viewport_runtime_group_overlay_slot_placement(int32_t depth, int32_t lateral, int32_t set, int32_t count,
                                                         int32_t cell, RqzV1ViewportCreaturePlacement *out) {
    if (!out) return 0;
    RqzV1ViewportCreaturePlacement p{};
    p.depth = depth;
    p.lateral = p.lateral_again = lateral;
    p.creature_cell = cell;
    p.coordinate_set = p.coordinate_set_again = set;
    p.zone = p.zone_again = -1;
    p.zone_flags = kLayoutFlag;
    p.one = p.one_again = 1;
    p.depth_index = depth - 1;
    p.creature_type = -1;
    p.transparent = 10;
    p.view_square = view_square(depth, lateral);
    if (set < 0 || set > 2 || p.view_square < 0) {
        *out = p;
        return 0;
    }
    // Each set spans 65 zone numbers, so set 1 gives 3280 on the left and 3285 on the right. The
    // layout flag is kept apart in zone_flags here, not merged into the zone as it is for objects.
    if (p.view_square == 14) p.zone = 3200 + 65 * set + 5 * 3;
    if (p.view_square == 15) p.zone = 3200 + 65 * set + 5 * 4;
    p.zone_again = p.zone;
    int32_t position;
    // Set 1 has side-by-side places only for cells 0 and 1 of a group; other cells use the middle.
    // The other sets clamp the cell, so 255 becomes 3. A lone creature stands in the middle
    // whatever its cell.
    if (set == 1) position = (count > 1 && (cell == 0 || cell == 1)) ? cell : 4;
    else position = count < 2 ? 4 : (cell < 0 ? 0 : cell > 3 ? 3 : cell);
    // view_square has already limited depth to 1 to 3, so this gives 0 to 2 and both tables are
    // indexed within bounds. Set 2 at depth 3 on the right reaches row 12 + 4 + 1 = 17, the last
    // of kSide.
    const int32_t h = depth - 1 < 0 ? 0 : depth - 1 > 2 ? 2 : depth - 1;
    const Point pt = lateral == 0 ? kCentre[set * 3 + h][position] : kSide[set * 6 + h * 2 + (lateral > 0)][position];
    p.valid = 1;
    p.x = p.x_again = p.x_sprite = pt.x;
    p.view_y = pt.y;
    p.frame_y = p.frame_y_sprite = pt.y + kViewTop;
    // Sizes for the three depths are 54x70, 42x56 and 30x42. The table point is the middle of the
    // bottom edge: a lone set 0 creature at depth 1 has its feet at (112, 144), so left is 85 and
    // top is 74.
    p.width = 54 - 12 * h > 20 ? 54 - 12 * h : 20;
    p.height = 70 - 14 * h > 28 ? 70 - 14 * h : 28;
    p.left = p.x - p.width / 2;
    p.top = p.frame_y - p.height;
    *out = p;
    return 1;
}

// Takes map coordinates and derives depth and lateral itself. Depth 0 to 4 is accepted, a wider
// range than for objects and creatures. Object fields stay at their empty values until
// rqz_v1_viewport_runtime_bind_projectile_material fills them.
int rqz_v1_viewport_runtime_projectile_overlay_placement(int32_t facing, int32_t x, int32_t y, int32_t px, int32_t py,
                                                         int32_t cell, RqzV1ViewportProjectilePlacement *out) {
    if (!out) return 0;
    RqzV1ViewportProjectilePlacement p{};
    relative_of(facing, x, y, px, py, &p.depth, &p.lateral);
    p.cell = cell;
    p.view_square = -1;
    p.zone = -1;
    p.zone_row = -1;
    p.aspect = p.graphic = -1;
    p.object_thing = 0xFFFF;
    p.object_icon = p.object_type = p.object_subtype = p.object_projectile_aspect = -1;
    if (cell < 0 || cell > 3 || p.depth < 0 || p.depth > 4 || p.lateral < -2 || p.lateral > 2) {
        *out = p;
        return 0;
    }
    if (p.depth == 3 && (p.lateral == -2 || p.lateral == 2)) {
        const bool left = p.lateral == -2;
        p.view_square = left ? -101 : -102;
        const Point pt = kProjectilePoints[left ? 3 : 4][cell];
        // On the outermost squares only cells 2 and 3 have a point; the others are refused, though
        // view_square is already set in the record.
        if (cell < 2 || (pt.x == 0 && pt.y == 0)) {
            *out = p;
            return 0;
        }
        p.zone = (left ? 2912 : 2916) + cell;
        // Left zones 2914 and 2915 give row 3, right zones 2918 and 2919 give row 4, the same rows
        // just read from kProjectilePoints.
        p.zone_row = (p.zone - 2900) / 4;
        p.x = pt.x;
        p.y = pt.y;
        p.left = 0;
        p.top = kViewTop;
        p.width = 224;
        p.height = 136;
    } else {
        // Here y is relative to the view, while top is a frame coordinate for a 32-pixel box
        // centred on it: y + 33 - 16. Depth 1, lateral 1 gives the point (154, 88) and the corner
        // (138, 105).
        p.x = 112 + 42 * p.lateral;
        p.y = 106 - 18 * p.depth;
        p.left = p.x - 16;
        p.top = 123 - 18 * p.depth;
        p.width = p.height = 32;
    }
    p.valid = 1;
    *out = p;
    return 1;
}

// Like the projectile placement, but the cell is checked only on the outermost squares. There 255
// selects zone 3020 or 3021, 0 and 1 select a zone per cell, and other values are refused.
int rqz_v1_viewport_runtime_explosion_overlay_placement(int32_t facing, int32_t x, int32_t y, int32_t ex, int32_t ey,
                                                        int32_t cell, RqzV1ViewportExplosionPlacement *out) {
    if (!out) return 0;
    RqzV1ViewportExplosionPlacement p{};
    relative_of(facing, x, y, ex, ey, &p.depth, &p.lateral);
    p.cell = cell;
    p.view_square = -1;
    p.zone = -1;
    p.aspect = p.graphic = -1;
    p.scale_units = 10;
    p.scale_base = 1;
    if (p.depth < 0 || p.depth > 4 || p.lateral < -2 || p.lateral > 2) {
        *out = p;
        return 0;
    }
    p.x = 112 + 42 * p.lateral;
    p.y = 106 - 18 * p.depth;
    if (p.depth == 3 && (p.lateral == -2 || p.lateral == 2)) {
        const bool left = p.lateral == -2;
        p.view_square = left ? -101 : -102;
        if (cell == 255) p.zone = left ? 3020 : 3021;
        else if (cell == 0 || cell == 1) p.zone = (left ? 3043 : 3045) + cell;
        else {
            *out = p;
            return 0;
        }
        p.left = 0;
        p.top = kViewTop;
        p.width = 224;
        p.height = 136;
    } else {
        // Depths 2 to 4 share scale step 2. The outermost squares leave scale_index at 0.
        p.scale_index = p.depth < 2 ? p.depth : 2;
        p.left = p.x - 16;
        p.top = 123 - 18 * p.depth;
        p.width = p.height = 32;
    }
    p.valid = 1;
    *out = p;
    return 1;
}

// Removes the layout flag and divides by four, as each row owns four consecutive zones from 2500
// on. Zones outside 2500 to 2899 give the fallback; the negative test must come first, since -1
// marks an absent zone.
int32_t rqz_v1_viewport_runtime_object_source_zone_row(int32_t zone, int32_t fallback) {
    if (zone < 0) return fallback;
    const int32_t d = (zone & ~kLayoutFlag) - 2500;
    return d >= 0 && d <= 399 ? d / 4 : fallback;
}

int32_t rqz_v1_viewport_runtime_creature_coordinate_set(int32_t type) {
    return type >= 0 && type < 27 ? kCoordinateSets[type] : 0;
}

int32_t rqz_v1_viewport_runtime_creature_transparent_color(int32_t type) {
    return type >= 0 && type < 27 ? kTransparent[type] : 10;
}

// The rectangle is the whole view, not the object's own box. The record is filled by position, so
// the order of values here must follow the order of the struct's fields; the same goes for the
// other blit functions.
int rqz_v1_viewport_runtime_object_sprite_blit(const RqzV1ViewportObjectPlacement *p, RqzV1ViewportObjectDraw *out) {
    if (!out) return 0;
    if (!p || !p->valid) {
        *out = RqzV1ViewportObjectDraw{-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return 0;
    }
    *out = {p->object_type, p->object_subtype, p->cell, p->pile, 0, kViewTop, 224, 136, p->depth - 1,
            p->zone, p->zone_row, 10, 1};
    return 1;
}

int rqz_v1_viewport_runtime_object_icon_blit(const RqzV1ViewportObjectPlacement *p, RqzV1ViewportIconDraw *out) {
    if (!out) return 0;
    if (!p || !p->valid) {
        *out = RqzV1ViewportIconDraw{-1, 0, 0, 0};
        return 0;
    }
    *out = {p->icon, p->icon_left, p->icon_top, 0};
    return 1;
}

int rqz_v1_viewport_runtime_group_sprite_blit(const RqzV1ViewportCreaturePlacement *p, RqzV1ViewportGroupDraw *out) {
    if (!out) return 0;
    if (!p || !p->valid) {
        *out = RqzV1ViewportGroupDraw{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return 0;
    }
    *out = {p->creature_type, p->direction, p->lateral, p->left,       p->top,        p->width, p->height,
            p->depth - 1,     p->coordinate_set, p->zone, p->zone_flags, p->transparent, 1};
    return 1;
}

int rqz_v1_viewport_runtime_projectile_sprite_blit(const RqzV1ViewportProjectilePlacement *p,
                                                   RqzV1ViewportProjectileDraw *out) {
    if (!out) return 0;
    if (!p || !p->valid) {
        *out = RqzV1ViewportProjectileDraw{};
        // Zero is a real cell, so an empty record is marked with -1.
        out->cell = -1;
        return 0;
    }
    *out = {p->cell,      p->zone,    p->x,     p->y,     p->left,  p->top,
            p->width,     p->height,  p->aspect, p->graphic, p->depth, p->relative_direction,
            p->relative_cell, p->flip, p->zone_row, -1,       10,       1,
            0};
    return 1;
}

int rqz_v1_viewport_runtime_explosion_sprite_blit(const RqzV1ViewportExplosionPlacement *p,
                                                  RqzV1ViewportExplosionDraw *out) {
    if (!out) return 0;
    if (!p || !p->valid) {
        *out = RqzV1ViewportExplosionDraw{};
        out->cell = -1;
        return 0;
    }
    *out = {p->cell,   p->zone,   p->scale[0], p->x,         p->y,         p->left,        p->top,
            p->width,  p->height, p->depth,    p->aspect,    p->graphic,   p->smoke,       p->values[0],
            p->values[1], p->values[2], p->scale_index, 10, 1};
    return 1;
}

int rqz_v1_viewport_runtime_map_from_relative(int32_t facing, int32_t x, int32_t y, int32_t depth, int32_t lateral,
                                              int32_t *out_x, int32_t *out_y) {
    if (!out_x || !out_y) return 0;
    map_from_relative(facing, x, y, depth, lateral, out_x, out_y);
    return 1;
}

// Stricter than the collector's test: type 4 in state 5 passes square_shows_things but is refused
// here. The second read can't be negative, because the first test has already rejected that.
int rqz_v1_viewport_runtime_square_allows_thing_overlay(const RqzV1Dungeon *d, int32_t map, int32_t x, int32_t y) {
    if (!d || !square_shows_things(d, map, x, y)) return 0;
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    const int type = d->layout == RQZ_DUNGEON_LAYOUT_WIDE ? (raw & 31) : (raw >> 5) & 7;
    return type == 4 && (raw & 7) == 5 ? 0 : 1;
}

// Gives the same lateral limits as the collector's loop: -2 to 2 at depth 3, -1 to 1 at depths 1
// and 2. Another depth returns 0 and writes -1 and 0, so the return value must be checked before
// looping.
int rqz_v1_viewport_runtime_overlay_side_range(int32_t depth, int32_t *first, int32_t *last) {
    const bool ok = depth >= 1 && depth <= 3;
    const int32_t reach = depth == 3 ? 2 : 1;
    if (first) *first = ok ? -reach : -1;
    if (last) *last = ok ? reach : 0;
    return ok ? 1 : 0;
}

int rqz_v1_viewport_runtime_object_overlay_placement(int32_t depth, int32_t lateral, int32_t cell,
                                                     RqzV1ViewportObjectPlacement *out) {
    return rqz_v1_viewport_runtime_object_overlay_pile_placement(depth, lateral, cell, 0, out);
}

int rqz_v1_viewport_runtime_group_overlay_placement(int32_t depth, int32_t lateral, int32_t coordinate_set,
                                                    RqzV1ViewportCreaturePlacement *out) {
    // With a count of 1 the cell is ignored and the middle point is used.
    return rqz_v1_viewport_runtime_group_overlay_slot_placement(depth, lateral, coordinate_set, 1, 0, out);
}

int rqz_v1_viewport_runtime_group_overlay_creature_placement(int32_t depth, int32_t lateral, int32_t creature_type,
                                                             int32_t count, int32_t cell,
                                                             RqzV1ViewportCreaturePlacement *out) {
    const int r = rqz_v1_viewport_runtime_group_overlay_slot_placement(
        depth, lateral, rqz_v1_viewport_runtime_creature_coordinate_set(creature_type), count, cell, out);
    // On refusal the type stays -1 and the transparent colour 10, as set by the slot placement.
    if (out && r) {
        out->creature_type = creature_type;
        out->transparent = rqz_v1_viewport_runtime_creature_transparent_color(creature_type);
    }
    return r;
}

namespace {

// Repeats the rectangle arithmetic of the projectile and explosion placements, so the three must
// change together. It takes no cell and therefore also succeeds on outermost squares where a
// placement would refuse the cell.
int sprite_rect(int32_t depth, int32_t lateral, int32_t rect[4]) {
    if (!rect || depth < 0 || depth > 4 || lateral < -2 || lateral > 2) return 0;
    if (depth == 3 && (lateral == -2 || lateral == 2)) {
        rect[0] = 0, rect[1] = kViewTop, rect[2] = 224, rect[3] = 136;
    } else {
        rect[0] = 112 + 42 * lateral - 16, rect[1] = 123 - 18 * depth, rect[2] = 32, rect[3] = 32;
    }
    return 1;
}

}  // namespace

int rqz_v1_viewport_runtime_projectile_sprite_rect(int32_t depth, int32_t lateral, int32_t rect[4]) {
    return sprite_rect(depth, lateral, rect);
}

int rqz_v1_viewport_runtime_explosion_sprite_rect(int32_t depth, int32_t lateral, int32_t rect[4]) {
    return sprite_rect(depth, lateral, rect);
}

// Looks up the object a projectile carries and records how to draw it. Call it after the placement
// function, which overwrites the whole record. It returns 1 only when an icon was found, but type,
// subtype and aspect may be set even when it returns 0.
int rqz_v1_viewport_runtime_bind_projectile_material(const RqzV1Runtime *runtime, const Tk1Projectile *slot,
                                                     RqzV1ViewportProjectilePlacement *p) {
    if (!p) return 0;
    // Cleared before the argument checks, so a record used again can't keep the object of an
    // earlier projectile.
    p->object_thing = 0xFFFF;
    p->object_icon = p->object_type = p->object_subtype = p->object_projectile_aspect = -1;
    if (!runtime || !slot) return 0;
    const uint16_t thing = (uint16_t)(slot->associated_thing & 0xFFFF);
    if (thing >= 0xFFFE) return 0;
    p->object_thing = thing;
    RqzV1ObjectOverlayInfo info;
    if (!rqz_v1_runtime_object_overlay_info(runtime, thing, &info)) return 0;
    p->object_icon = info.icon;
    p->object_type = info.type;
    p->object_subtype = info.subtype;
    // A weapon that flies as a projectile picture of its own (an arrow, a
    // dart) names it in bits 8-12 of its attributes.
    int32_t ordinal = 0;
    Tk1WeaponInfo weapon{};
    // Attributes of 0x0300 give ordinal 3. Objects of other types keep 0 and still go through the
    // aspect lookup.
    if (info.type == 5 && tk1_weapon_info_pc34(info.subtype, &weapon)) ordinal = (weapon.attributes >> 8) & 31;
    const int32_t aspect = tk1_v1_f0142_get_projectile_aspect_pc34(slot->subtype, info.type, info.subtype, ordinal);
    if (aspect >= 0) p->object_projectile_aspect = aspect;
    return info.icon >= 0 ? 1 : 0;
}

// The aspect passed on is -1 unless the material was bound first. A projectile on the party's own
// square, at depth 0, yields a depth index of -1.
int rqz_v1_viewport_runtime_projectile_object_sprite_blit(const RqzV1ViewportProjectilePlacement *p, int32_t graphic,
                                                          RqzV1ViewportThrownDraw *out) {
    if (!out) return 0;
    if (!p || !p->valid || graphic < 0) {
        *out = RqzV1ViewportThrownDraw{-1, 0, 0, 0, 0, 0};
        return 0;
    }
    *out = {graphic, p->object_projectile_aspect, p->depth - 1, p->cell, p->lateral, p->zone_row};
    return 1;
}
