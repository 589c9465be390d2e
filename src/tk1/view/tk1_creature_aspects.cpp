/*
 * Turns a creature type, its facing, depth and animation state into picture numbers, mirror flags,
 * colours and screen rectangles. The lookups start from one row per type in kAspects, whose flag
 * word decides which pictures exist and how they may be mirrored. The placement functions size and
 * position a single creature, and the plan functions call them for each group and cell to fill a
 * list. Animation state travels as one aspect byte: tk1_creature_cycle_aspect_frame builds it, and
 * the offset readers and tk1_creature_should_flip decode it. The only data kept here is constant
 * tables, so results depend on the arguments, the viewport zone lookups and, for cell placement,
 * the caller's random function.
 */
#include "tk1/view/tk1_creature_aspects.h"

#include <cstring>

#include "tk1/view/tk1_viewport_3d.h"

namespace {

// Packs the coordinate set into the high four bits and the transparent colour into the low four:
// cs(1, 13) is 0x1D. Both values must stay within 0 to 15.
constexpr uint8_t cs(int set, int colour) { return (uint8_t)(set << 4 | colour); }
// The second argument goes into the high bits, so rs(1, 3) is 0x31. A set number of 0 leaves that
// colour unreplaced.
constexpr uint8_t rs(int set9, int set10) { return (uint8_t)(set10 << 4 | set9); }

// Indexed by creature type, in the same order as kNames. Each row holds the native picture offset,
// the first derived picture, two packed bytes and the flag word. The derived numbers are
// contiguous: type 0 has four views at two sizes, so it takes 762 to 769 and type 1 starts at 770.
// Changing a side, back or attack bit therefore shifts the derived numbers of every later row.
constexpr Tk1CreatureAspect kAspects[TK1_CREATURE_TYPE_COUNT] = {
    {0, 762, cs(1, 13), rs(1, 0), 0x623D},   {4, 770, cs(0, 11), rs(0, 2), 0xA625},
    {6, 774, cs(0, 11), rs(0, 0), 0x6198},   {10, 780, cs(2, 4), rs(1, 3), 0xB225},
    {12, 784, cs(1, 4), rs(4, 3), 0xA3B8},   {16, 792, cs(1, 8), rs(4, 3), 0x539D},
    {19, 798, cs(0, 13), rs(0, 0), 0x0020},  {21, 802, cs(0, 4), rs(0, 0), 0x0220},
    {23, 806, cs(0, 4), rs(0, 0), 0x5225},   {25, 810, cs(1, 4), rs(0, 0), 0x71B8},
    {29, 818, cs(0, 4), rs(0, 0), 0x11B8},   {33, 826, cs(1, 4), rs(0, 0), 0x0225},
    {35, 830, cs(0, 4), rs(0, 0), 0x6038},   {39, 838, cs(1, 13), rs(0, 2), 0xB23D},
    {43, 846, cs(0, 4), rs(0, 3), 0x1638},   {47, 854, cs(1, 4), rs(8, 7), 0x523D},
    {51, 862, cs(0, 4), rs(5, 6), 0xA038},   {55, 870, cs(2, 4), rs(0, 0), 0xF23D},
    {59, 878, cs(0, 4), rs(0, 0), 0xA3BD},   {63, 886, cs(0, 13), rs(9, 10), 0xE23D},
    {67, 894, cs(1, 4), rs(5, 6), 0x0225},   {69, 898, cs(1, 4), rs(9, 10), 0xA3BD},
    {73, 906, cs(0, 4), rs(11, 12), 0x53BD}, {77, 914, cs(1, 4), rs(0, 0), 0x0038},
    {81, 922, cs(1, 4), rs(11, 12), 0x97BD}, {85, 930, cs(1, 4), rs(11, 12), 0x0000},
    {86, 932, cs(1, 4), rs(11, 12), 0x0000},
};

constexpr const char *kNames[TK1_CREATURE_TYPE_COUNT] = {
    "Giant Scorpion", "Swamp Slime",  "Revorer",        "Wizard Eye",      "Pain Rat",
    "Ruster",         "Screamer",     "Rockpile",       "Ghost",           "Stone Golem",
    "Mummy",          "Black Flame",  "Skeleton",       "Couatl",          "Vexirk",
    "Magenta Worm",   "Trolin",       "Giant Wasp",     "Animated Armour", "Materializer",
    "Water Elemental", "Oitu",        "Demon",          "Lord Vorrag",     "Red Dragon",
    "Lord Order",     "Grey Lord"};

// Indexed by set number minus one, because set 0 means no replacement.
constexpr uint8_t kReplacement9[12] = {4, 2, 1, 4, 5, 3, 6, 5, 6, 4, 1, 12};
constexpr uint8_t kReplacement10[12] = {14, 14, 12, 14, 15, 9, 14, 13, 14, 12, 13, 14};
constexpr uint8_t kPaletteD3[16] = {0, 12, 1, 3, 4, 3, 0, 6, 3, 0, 0, 11, 0, 2, 0, 13};
constexpr uint8_t kPaletteD2[16] = {0, 1, 2, 3, 4, 3, 6, 7, 5, 0, 0, 11, 12, 13, 14, 15};

// Bits of the flag word in kAspects. The bits not named here are also used: 0 and 1 hold the
// additional picture count, 12 and 13 the horizontal offset limit, 14 and 15 the vertical one.
enum : int32_t {
    kFlipNonAttack = 1 << 2,
    kSide = 1 << 3,
    kBack = 1 << 4,
    kAttack = 1 << 5,
    kSpecialD2 = 1 << 7,
    kD2Flipped = 1 << 8,
    kFlipAttack = 1 << 9,
    kFlipDuringAttack = 1 << 10,
};

// Gate for every index into kAspects and kNames; callers here turn a bad type into 0 or a default
// instead of reading outside the tables.
bool valid_type(int32_t type) { return type >= 0 && type < TK1_CREATURE_TYPE_COUNT; }
int32_t flags_of(int32_t type) { return valid_type(type) ? kAspects[type].flags : 0; }
int32_t bit(int32_t type, int32_t mask) { return (flags_of(type) & mask) ? 1 : 0; }

// The packed offset of a view among the native pictures; a missing view
// falls back to the front.
int32_t view_offset(int32_t type, int32_t view) {
    // Pictures are stored as front, side, back, attack with absent ones left out, so each offset
    // is one plus the number of optional views before it. Type 1 has only front and attack, which
    // puts its attack picture at 1; type 0 has all four, which puts it at 3.
    const int32_t side = bit(type, kSide), back = bit(type, kBack);
    if (view == 1 && side) return 1;
    if (view == 2 && back) return 1 + side;
    if (view == 3 && bit(type, kAttack)) return 1 + side + back;
    return 0;
}

int32_t relative_direction(int32_t creature_direction, int32_t party_direction) {
    // A negative direction counts as unknown and gives 2, the value that selects the front view.
    if (creature_direction < 0 || party_direction < 0) return 2;
    // The mask wraps negative differences too: creature 0 and party 3 give -3, which becomes 1. A
    // result of 0 means both face the same way, so the back is seen.
    return (creature_direction - party_direction) & 3;
}

int32_t clamp_i(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Negative offsets are kept as three-bit two's complement so that they fit the aspect byte: 2
// becomes 6, and 0 stays 0.
int32_t signed_jiggle(int32_t v, int32_t r0) { return r0 ? (-v) & 7 : v; }

}  // namespace

// Points at static storage with TK1_CREATURE_TYPE_COUNT rows; the caller must not free it.
const Tk1CreatureAspect *tk1_creature_aspects(void) { return kAspects; }

int32_t tk1_creature_coordinate_set(int32_t type) {
    return valid_type(type) ? kAspects[type].coordinate_set_and_transparent >> 4 : 0;
}
int32_t tk1_creature_transparent_color(int32_t type) {
    return valid_type(type) ? kAspects[type].coordinate_set_and_transparent & 15 : 0;
}
int32_t tk1_creature_graphic_info(int32_t type) { return flags_of(type); }
int32_t tk1_creature_additional(int32_t type) { return flags_of(type) & 3; }
int32_t tk1_creature_has_side_bitmap(int32_t type) { return bit(type, kSide); }
int32_t tk1_creature_has_back_bitmap(int32_t type) { return bit(type, kBack); }
int32_t tk1_creature_has_attack_bitmap(int32_t type) { return bit(type, kAttack); }
int32_t tk1_creature_has_flip_non_attack(int32_t type) { return bit(type, kFlipNonAttack); }
int32_t tk1_creature_has_flip_attack(int32_t type) { return bit(type, kFlipAttack); }
int32_t tk1_creature_has_flip_during_attack(int32_t type) { return bit(type, kFlipDuringAttack); }
int32_t tk1_creature_has_special_d2_front(int32_t type) { return bit(type, kSpecialD2); }
int32_t tk1_creature_has_d2_front_is_flipped_front(int32_t type) { return bit(type, kD2Flipped); }
int32_t tk1_creature_max_horizontal_offset_for_type(int32_t type) {
    return tk1_creature_max_horizontal_offset(flags_of(type));
}
int32_t tk1_creature_max_vertical_offset_for_type(int32_t type) {
    return tk1_creature_max_vertical_offset(flags_of(type));
}
// Takes a raw flag word, not a type. For 0x623D the horizontal limit is 2 and the vertical limit
// is 1.
int32_t tk1_creature_max_horizontal_offset(int32_t flags) { return (flags >> 12) & 3; }
int32_t tk1_creature_max_vertical_offset(int32_t flags) { return (flags >> 14) & 3; }
const uint8_t *tk1_creature_palette_d3(void) { return kPaletteD3; }
const uint8_t *tk1_creature_palette_d2(void) { return kPaletteD2; }

int32_t tk1_creature_native_bitmap_count(int32_t type) {
    if (!valid_type(type)) return 0;
    const int32_t f = flags_of(type);
    int32_t n = 1 + bit(type, kSide) + bit(type, kBack) + bit(type, kAttack);
    // A special D2 front needs its own picture only when it is not simply the mirrored front.
    if ((f & kSpecialD2) && !(f & kD2Flipped)) ++n;
    // The low two bits add pictures only for types that do not mirror when idle; for type 0 they
    // hold 1, yet the count stays at 4.
    if (!(f & kFlipNonAttack)) n += f & 3;
    return n;
}

int32_t tk1_creature_derived_bitmap_count(int32_t type) {
    if (!valid_type(type)) return 0;
    // Each view has two derived pictures, one for depth 1 and one for anything farther.
    return 2 * (1 + bit(type, kSide) + bit(type, kBack) + bit(type, kAttack));
}

int32_t tk1_creature_sprite_for_depth(int32_t type, int32_t depth) {
    if (!valid_type(type)) return 0;
    // Depth 0 or less uses the native picture; the derived ones serve the greater depths. This
    // function covers the front view only.
    if (depth <= 0) return TK1_CREATURE_GRAPHIC_BASE + kAspects[type].native_offset;
    return kAspects[type].derived_first + (depth == 1 ? 1 : 0);
}

int32_t tk1_creature_native_bitmap_index(int32_t type, int32_t view) {
    if (!valid_type(type)) return 0;
    return TK1_CREATURE_GRAPHIC_BASE + kAspects[type].native_offset + view_offset(type, view);
}

int32_t tk1_creature_native_sprite_for_view(int32_t type, int32_t creature_direction,
                                            int32_t party_direction, int32_t attacking) {
    const int32_t r = relative_direction(creature_direction, party_direction);
    int32_t view;
    // The attack view replaces only the front; an attacker seen from the side or behind keeps its
    // ordinary view.
    if (attacking && r == 2)
        view = 3;
    else
        view = r == 0 ? 2 : (r == 2 ? 0 : 1);
    return tk1_creature_native_bitmap_index(type, view);
}

int32_t tk1_creature_sprite_for_view(int32_t type, int32_t depth, int32_t creature_direction,
                                     int32_t party_direction, int32_t attacking,
                                     int32_t *out_flip) {
    const int32_t r = relative_direction(creature_direction, party_direction);
    int32_t view;
    if (attacking && r == 2)
        view = 3;
    else
        view = r == 0 ? 2 : (r == 2 ? 0 : 1);
    // The flip is written before the type check, so the caller's variable is set even when 0 is
    // returned for a bad type.
    if (out_flip) {
        int32_t flip = 0;
        if (view == 1) {
            // A side picture is mirrored for relative direction 1 and drawn as stored for 3.
            // Without a side picture the front stands in, and it may be mirrored only if the type
            // allows flipping.
            if (!valid_type(type) || bit(type, kSide))
                flip = r == 1;
            else
                flip = r == 1 && bit(type, kFlipNonAttack);
        }
        *out_flip = flip;
    }
    if (!valid_type(type)) return 0;
    const int32_t offset = view_offset(type, view);
    if (depth <= 0) return TK1_CREATURE_GRAPHIC_BASE + kAspects[type].native_offset + offset;
    // Pictures come in pairs per view, the farther size first. Type 0 seen from the side at depth
    // 1 gives 762 + 2 * 1 + 1 = 765.
    return kAspects[type].derived_first + 2 * offset + (depth == 1 ? 1 : 0);
}

int tk1_creature_replacement_colors(int32_t type, uint8_t *out_colour9, uint8_t *out_colour10) {
    // Returning 0 leaves both outputs untouched, so callers must test the result before using
    // them.
    if (!valid_type(type) || kAspects[type].replacement_sets == 0) return 0;
    const int32_t set9 = kAspects[type].replacement_sets & 15;
    const int32_t set10 = kAspects[type].replacement_sets >> 4;
    // Set 0 maps a colour to itself. Type 1 has sets 0 and 2, so colour 9 stays 9 while colour 10
    // becomes 14.
    if (out_colour9) *out_colour9 = (set9 >= 1 && set9 <= 12) ? kReplacement9[set9 - 1] : 9;
    if (out_colour10) *out_colour10 = (set10 >= 1 && set10 <= 12) ? kReplacement10[set10 - 1] : 10;
    return 1;
}

int tk1_creature_center_draw_placement(int32_t type, int32_t depth, int32_t zone_x,
                                       int32_t zone_y, int32_t zone_width, int32_t zone_height,
                                       int32_t group_count, int32_t group_index,
                                       int32_t creature_count, int32_t cell_index,
                                       Tk1CreatureDrawPlacement *out) {
    if (!out) return 0;
    // Clearing first means every later failure leaves an all-zero placement.
    std::memset(out, 0, sizeof *out);
    // The index check also proves group_count is at least 1, so the divisions below cannot be by
    // zero.
    if (!valid_type(type) || group_index < 0 || group_index >= group_count) return 0;
    if (zone_width < 1 || zone_height < 1) return 0;
    const int32_t cells = clamp_i(creature_count, 1, 4);
    if (cell_index < 0 || cell_index >= cells) return 0;
    // Several groups get narrower slots that overlap rather than split the width evenly: for a
    // width of 224, one group gets 216 and two get 144 each.
    const int32_t slot = group_count == 1 ? zone_width - 8 : (2 * zone_width - 16) / (group_count + 1);
    if (zone_height < 14 || slot < 4) return 0;
    const int32_t d = depth > 2 ? 2 : depth;
    int16_t px = 0, py = 0;
    // The returned point is on a 224 by 136 scale and is rescaled to the caller's zone below.
    if (!tk1_viewport_3d_c3200_creature_zone_point(tk1_creature_coordinate_set(type), d, cells,
                                                   cell_index, &px, &py))
        return 0;
    // More than one creature in a group shrinks each to three quarters, so a slot of 216 gives a
    // width of 162.
    const int32_t w = cells == 1 ? slot : slot * 3 / 4;
    const int32_t h = cells == 1 ? zone_height - 10 : (zone_height - 10) * 3 / 4;
    // The point marks the middle of the bottom edge: half the width is taken off x and the full
    // height off y.
    int32_t x = zone_x + zone_width * px / 224 - w / 2;
    int32_t y = zone_y + zone_height * py / 136 - h;
    // The rectangle is smaller than the zone in both directions, so pushing it back from the right
    // or bottom edge cannot move it past the left or top.
    if (x < zone_x) x = zone_x;
    if (y < zone_y) y = zone_y;
    if (x + w > zone_x + zone_width) x = zone_x + zone_width - w;
    if (y + h > zone_y + zone_height) y = zone_y + zone_height - h;
    *out = {x, y, w, h, 0, px, py, d, 1};
    return 1;
}

// The two unnamed parameters are ignored. Unlike the centre version, the point is used without
// rescaling or clamping, so the rectangle may lie partly outside the view.
int tk1_creature_side_draw_placement(int32_t type, int32_t depth, int32_t side, int32_t,
                                     int32_t, int32_t sprite_width, int32_t sprite_height,
                                     int32_t group_count, int32_t group_index,
                                     int32_t creature_count, int32_t cell_index,
                                     Tk1CreatureDrawPlacement *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!valid_type(type) || group_index < 0 || group_index >= group_count) return 0;
    if (side != 1 && side != -1) return 0;
    if (sprite_width < 3 || sprite_height < 3) return 0;
    // Side views have at most three cells, against four in the centre; a larger creature count
    // uses the three-cell layout.
    const int32_t cells = clamp_i(creature_count, 1, 3);
    if (cell_index < 0 || cell_index >= cells) return 0;
    const int32_t slot =
        group_count == 1 ? sprite_height - 2 : (2 * sprite_height - 4) / (group_count + 1);
    if (slot < 4) return 0;
    // The width stays sprite_width - 2 whatever the count; only the height shrinks. A sprite 50
    // high gives 48 for a lone creature and 32 when there are several.
    const int32_t drawn = cells == 1 ? slot : 2 * slot / 3;
    const int32_t d = depth > 2 ? 2 : depth;
    int16_t px = 0, py = 0;
    if (!tk1_viewport_3d_c3200_creature_side_zone_point(tk1_creature_coordinate_set(type), d, side,
                                                        cells, cell_index, &px, &py))
        return 0;
    *out = {px - (sprite_width - 2) / 2, py - drawn + 33, sprite_width - 2, drawn, 0, px, py, d, 1};
    return 1;
}

namespace {

// Cells 0 .. last_cell of each group while the group has that many
// creatures, keeping the successful placements.
template <typename Place>
int32_t build_plan(const Tk1CreatureGroupInput *groups, int32_t group_count, int32_t last_cell,
                   Tk1CreatureDrawPlan *out, Place place) {
    // The place callback receives group, cell and an output, and returns nonzero to keep the
    // result. Both loops stop at TK1_CREATURE_PLAN_MAX, so extra creatures are dropped, not
    // written past that limit.
    if (!out) return 0;
    out->count = 0;
    if (!groups || group_count < 1) return 0;
    for (int32_t g = 0; g < group_count && out->count < TK1_CREATURE_PLAN_MAX; ++g) {
        if (!valid_type(groups[g].type)) continue;
        for (int32_t c = 0; c <= last_cell && out->count < TK1_CREATURE_PLAN_MAX; ++c) {
            // Cell 0 is tried even when the count is zero or negative; later cells need a count
            // above their index, so a count of 2 yields cells 0 and 1.
            if (c > 0 && groups[g].count <= c) break;
            Tk1CreatureDrawPlacement p;
            // A failed cell is skipped without leaving a gap. The first-cell marker follows c, so
            // a group whose cell 0 fails has no marked entry.
            if (!place(g, c, &p)) continue;
            out->entries[out->count++] = {groups[g].type, groups[g].id, groups[g].count, g, c,
                                          c == 0 ? 1 : 0, p};
        }
    }
    return out->count;
}

}  // namespace

int32_t tk1_creature_center_draw_plan(const Tk1CreatureGroupInput *groups, int32_t group_count,
                                      int32_t depth, int32_t zone_x, int32_t zone_y,
                                      int32_t zone_width, int32_t zone_height,
                                      Tk1CreatureDrawPlan *out) {
    return build_plan(groups, group_count, 3, out,
                      [&](int32_t g, int32_t c, Tk1CreatureDrawPlacement *p) {
                          return tk1_creature_center_draw_placement(
                              groups[g].type, depth, zone_x, zone_y, zone_width, zone_height,
                              group_count, g, groups[g].count, c, p);
                      });
}

int32_t tk1_creature_side_draw_plan(const Tk1CreatureGroupInput *groups, int32_t group_count,
                                    int32_t depth, int32_t side, int32_t sprite_width,
                                    int32_t sprite_height, Tk1CreatureDrawPlan *out) {
    // The plan is emptied before the argument checks so that a rejected call does not leave
    // entries from an earlier one.
    if (out) out->count = 0;
    if (sprite_width < 3 || sprite_height < 3 || (side != 1 && side != -1)) return 0;
    return build_plan(groups, group_count, 2, out,
                      [&](int32_t g, int32_t c, Tk1CreatureDrawPlacement *p) {
                          return tk1_creature_side_draw_placement(
                              groups[g].type, depth, side, 0, 0, sprite_width, sprite_height,
                              group_count, g, groups[g].count, c, p);
                      });
}

// Records only the zone point; the rectangle stays zero, so the caller must work out size and
// position itself.
int32_t tk1_creature_raw_c3200_draw_plan(const Tk1CreatureGroupInput *groups, int32_t group_count,
                                         int32_t zone_type, Tk1CreatureDrawPlan *out) {
    if (out) out->count = 0;
    if (zone_type < 0) return 0;
    return build_plan(groups, group_count, 2, out,
                      [&](int32_t g, int32_t c, Tk1CreatureDrawPlacement *p) {
                          std::memset(p, 0, sizeof *p);
                          int16_t px = 0, py = 0;
                          if (!tk1_viewport_3d_c3200_creature_raw_zone_point(
                                  tk1_creature_coordinate_set(groups[g].type), zone_type,
                                  clamp_i(groups[g].count, 1, 3), c, &px, &py))
                              return 0;
                          *p = {0, 0, 0, 0, 0, px, py, 2, 1};
                          return 1;
                      });
}

// Builds the next aspect byte: bits 0 to 2 horizontal offset, 3 to 5 vertical offset, 6 flip, 7
// attacking. Type 0 with random 3, idle and starting from 0, gets an offset of -1 stored as 7 and
// a flip, giving 0x47.
uint8_t tk1_creature_cycle_aspect_frame(int32_t type, uint8_t old_aspect, int32_t attacking,
                                        uint32_t random) {
    if (!valid_type(type)) return 0;
    const int32_t flags = flags_of(type);
    // This one random bit sets the sign of both offsets and also drives the flip, so the three are
    // linked.
    const int32_t r0 = (int32_t)(random & 1);
    int32_t h = 0, v = 0;
    // The limit is exclusive, giving sizes 0 to m - 1; testing it first avoids a modulo by zero.
    if (const int32_t m = tk1_creature_max_horizontal_offset(flags); m > 0)
        h = signed_jiggle((int32_t)((random >> 1) & 0xFFF) % m, r0);
    if (const int32_t n = tk1_creature_max_vertical_offset(flags); n > 0)
        v = signed_jiggle((int32_t)((random >> 5) & 0xFFF) % n, r0);
    // The old flip and attack bits are carried over because some branches below toggle or keep the
    // flip rather than draw a new one.
    int32_t aspect = h | (v << 3) | (old_aspect & 0xC0);
    const bool was_attacking = (old_aspect & 0x80) != 0;
    const auto by_r0 = [&](int32_t a) { return r0 ? (a | 0x40) : (a & ~0x40); };
    if (!attacking) {
        if (!(flags & kFlipNonAttack))
            aspect &= ~0x40;
        else if (type == 13)
            aspect ^= r0 ? 0x40 : 0;  // this type flips back and forth instead
        else
            aspect = by_r0(aspect);
        aspect &= ~0x80;
    } else {
        if (!(flags & kFlipAttack))
            aspect &= ~0x40;
        else if (type == 18 && was_attacking)
            aspect ^= r0 ? 0x40 : 0;
        else if (was_attacking && (flags & kFlipDuringAttack))
            ;  // keeps its flip through the attack
        else
            aspect = by_r0(aspect);
        aspect |= 0x80;
    }
    return (uint8_t)aspect;
}

int32_t tk1_creature_next_aspect_update_delay(uint16_t animation, int32_t attacking,
                                              uint32_t random) {
    // Attacking reads bits 8 to 11 and idling bits 4 to 7, plus a random 0 or 1. With 0x0350 that
    // is 3 or 4 when attacking and 5 or 6 when idle.
    return ((animation >> (attacking ? 8 : 4)) & 15) + (int32_t)(random & 1);
}

// The result is the raw field, 0 to 7, not sign-extended: 7 stands for -1 and the caller must
// convert it.
int32_t tk1_creature_aspect_horizontal_offset(uint8_t aspect) { return aspect & 7; }
int32_t tk1_creature_aspect_vertical_offset(uint8_t aspect) { return (aspect >> 3) & 7; }

uint32_t tk1_creature_place_group_cells(int32_t count_field, int32_t mode,
                                        Tk1CreatureRandomFn random, void *context) {
    // count_field is the number of creatures minus one. Valid results fit in eight bits, so the
    // all-ones error value cannot be confused with them.
    if (count_field > 3 || count_field < 0 || !random) return 0xFFFFFFFFu;
    // A lone creature gets 255 as its marker, and the random function is not called.
    if (count_field == 0) return 255;
    const int32_t c = random(context, 4) & 3;
    uint32_t packed = 0;
    for (int32_t i = 0; i <= count_field; ++i) {
        // Mode 1 alternates between two cells that are two apart; other modes walk through
        // consecutive cells.
        const int32_t step = mode == 1 ? (i & 1) * 2 : i;
        // The first creature lands in the highest pair of bits. With two creatures and a start of
        // 1, mode 0 packs cells 1 and 2 as 6, and mode 1 packs 1 and 3 as 7.
        packed |= (uint32_t)((c + step) & 3) << (2 * (count_field - i));
    }
    return packed & 0xFF;
}

// Does not treat negative directions as unknown, unlike relative_direction.
int32_t tk1_creature_direction_delta(int32_t a, int32_t b) { return (a - b) & 3; }

int32_t tk1_creature_pose_from_delta(int32_t delta, int32_t attacking, int32_t flags) {
    // The order matters: an existing side picture wins over the attack picture. Without one, an
    // attacker seen from the side shows its attack pose, where tk1_creature_native_sprite_for_view
    // would fall back to the front.
    if ((delta & 1) && (flags & kSide)) return 1;
    if (delta == 0 && (flags & kBack)) return 2;
    if (attacking && delta != 0 && (flags & kAttack)) return 3;
    return 0;
}

int32_t tk1_creature_should_flip(int32_t relative_direction, int32_t pose, int32_t, int32_t flags,
                                 uint8_t aspect) {
    const bool flipped = (aspect & 0x40) != 0;
    switch (pose) {
    case 0: return (flags & kFlipNonAttack) && flipped;
    case 1:
        // A real side picture is mirrored by direction alone; the aspect bit matters only when
        // another picture stands in for it.
        if (flags & kSide) return relative_direction == 1;
        return (flags & kFlipNonAttack) && flipped;
    // No flag test is needed for aspects from tk1_creature_cycle_aspect_frame, which clears the
    // flip bit while attacking if the type lacks kFlipAttack.
    case 3: return flipped;
    default: return 0;
    }
}

void tk1_creature_render_init(Tk1CreatureRenderList *list) {
    if (list) std::memset(list, 0, sizeof *list);
}
void TK1_V1_CreatureRender_InitPc34Compat(Tk1CreatureRenderList *list) {
    tk1_creature_render_init(list);
}

// Orders by primary key descending, then secondary key ascending. Only strict differences swap, so
// entries with equal keys keep their order.
void tk1_creature_render_sort(Tk1CreatureRenderList *list) {
    if (!list) return;
    // Limits the work to TK1_CREATURE_PLAN_MAX entries if the count is out of range; the stored
    // count is not changed.
    const int32_t n = clamp_i(list->count, 0, TK1_CREATURE_PLAN_MAX);
    for (int32_t pass = 0; pass + 1 < n; ++pass) {
        for (int32_t i = 0; i + 1 < n - pass; ++i) {
            Tk1CreatureRenderEntry &a = list->entries[i], &b = list->entries[i + 1];
            if (a.primary_key < b.primary_key ||
                (a.primary_key == b.primary_key && a.secondary_key > b.secondary_key)) {
                const Tk1CreatureRenderEntry t = a;
                a = b;
                b = t;
            }
        }
    }
}
void TK1_V1_CreatureRender_SortPc34Compat(Tk1CreatureRenderList *list) {
    tk1_creature_render_sort(list);
}

int32_t TK1_V1_CreatureRender_GetGraphicPc34Compat(int32_t type, int32_t attacking) {
    if (!valid_type(type)) return 0;
    const int32_t front = TK1_CREATURE_GRAPHIC_BASE + kAspects[type].native_offset;
    // These types have no attack bit in kAspects, so they show the front in either state.
    if (type == 2 || type == 5 || type == 25 || type == 26) return front;
    // Ignores facing: the attack picture is chosen whenever the type has one. For type 0 it is
    // front + 3.
    if (attacking && bit(type, kAttack)) return front + 1 + bit(type, kSide) + bit(type, kBack);
    return front;
}

const char *tk1_creature_type_name(int32_t type) {
    // Returns static strings, never null, so the result can be printed directly and must not be
    // freed.
    return valid_type(type) ? kNames[type] : "Unknown";
}
const char *TK1_V1_CreatureRender_TypeNamePc34Compat(int32_t type) {
    return tk1_creature_type_name(type);
}
