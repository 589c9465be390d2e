#include "support/rqzwin_layout_items.h"

#include <algorithm>
#include <cstring>

#include "support/byte_builders.h"
#include "support/media009_graphics.h"

namespace gktest {

namespace {

void put_rect(Bytes &b, size_t at, const RqzwinRect &r) {
    put_be16(b, at, (uint16_t)r.x1);
    put_be16(b, at + 2, (uint16_t)r.x2);
    put_be16(b, at + 4, (uint16_t)r.y1);
    put_be16(b, at + 6, (uint16_t)r.y2);
}

template <typename T>
void put_words(Bytes &b, size_t at, const T *words, size_t count) {
    for (size_t i = 0; i < count; ++i) put_be16(b, at + 2 * i, (uint16_t)words[i]);
}

void put_frame(Bytes &b, size_t at, const RqzwinFrame &f) {
    const uint8_t v[8] = {f.x1, f.x2, f.y1, f.y2, f.byte_width, f.height, f.source_x, f.source_y};
    std::memcpy(b.data() + at, v, 8);
}

// A box with its own size as the source.
RqzwinFrame box(int x1, int x2, int y1, int y2) {
    return {(uint8_t)x1, (uint8_t)x2, (uint8_t)y1, (uint8_t)y2, (uint8_t)((x2 - x1 + 2) / 2), (uint8_t)(y2 - y1 + 1),
            0, 0};
}

}  // namespace

RqzwinHudItem RqzwinHudItem::standard() {
    RqzwinHudItem m;
    for (int i = 0; i < 4; ++i) m.hud_slices[i] = {(int16_t)(40 + 69 * i), (int16_t)(58 + 69 * i), 0, 28};
    m.controls[0] = {0, 15, 33, 48};
    m.controls[1] = {0, 15, 49, 64};
    m.e = {272, 319, 33, 80};
    m.f = {272, 319, 81, 120};
    m.g = {272, 319, 121, 168};
    m.h = {0, 47, 33, 168};
    m.hud_4 = {0, 47, 169, 199};
    m.hud_5 = {272, 319, 169, 199};
    for (int i = 0; i < 8; ++i) m.slots[i][0] = (int16_t)(4 + 24 * i), m.slots[i][1] = 2, m.slots[i][2] = 0;
    for (int n = 0; n < 30; ++n) {
        m.slots[n + 8][0] = (int16_t)(8 + 18 * (n % 10));
        m.slots[n + 8][1] = (int16_t)(40 + 18 * (n / 10));
        m.slots[n + 8][2] = (int16_t)n;
    }
    for (int k = 0; k < 8; ++k) {
        m.slots[k + 38][0] = (int16_t)(100 + 18 * (k % 4));
        m.slots[k + 38][1] = (int16_t)(96 + 18 * (k / 4));
        m.slots[k + 38][2] = (int16_t)(30 + k);
    }
    for (int k = 0; k < 7; ++k) m.first_icons[k] = (int16_t)(32 * k);
    // An Atari ST palette of our own: black, greys, then colours.
    static const uint16_t kBase[16] = {0x000, 0x222, 0x444, 0x666, 0x700, 0x070, 0x007, 0x770,
                                       0x707, 0x077, 0x777, 0x531, 0x357, 0x753, 0x135, 0x555};
    for (int p = 0; p < 6; ++p)
        for (int c = 0; c < 16; ++c) {
            uint16_t w = 0;
            for (int shift = 0; shift <= 8; shift += 4) {
                const int v = std::max(0, ((kBase[c] >> shift) & 7) - p);
                w = (uint16_t)(w | (v << shift));
            }
            m.palettes[p][c] = w;
        }
    const int16_t thresholds[6] = {99, 75, 50, 25, 1, 0};
    std::memcpy(m.thresholds, thresholds, sizeof thresholds);
    for (int i = 0; i < 16; ++i) m.amounts[i] = (int16_t)(i * 100 / 15);
    return m;
}

Bytes RqzwinHudItem::bytes() const {
    Bytes b(1826, 0);
    for (int i = 0; i < 4; ++i) put_rect(b, 376 + 8 * (size_t)i, hud_slices[i]);
    put_rect(b, 424, controls[0]);
    put_rect(b, 432, controls[1]);
    put_rect(b, 864, e);
    put_rect(b, 872, h);
    put_rect(b, 880, g);
    put_rect(b, 904, f);
    put_rect(b, 1802, hud_4);
    put_rect(b, 1818, hud_5);
    put_words(b, 914, &slots[0][0], 138);
    put_words(b, 1218, first_icons, 7);
    put_words(b, 1534, block_b, 70);
    put_words(b, 1280, &palettes[0][0], 96);
    put_words(b, 748, thresholds, 6);
    put_words(b, 760, amounts, 16);
    return b;
}

Bytes rqzwin_object_item() {
    Bytes b(3086, 0);
    for (int w = 0; w < 46; ++w) b[1684 + 6 * (size_t)w] = (uint8_t)(0xE0 | (w % 32));
    for (int n = 0; n < 180; ++n) {
        const size_t at = 1958 + 6 * (size_t)n;
        put_be16(b, at, (uint16_t)n);
        b[at + 2] = (uint8_t)(n % 85);
    }
    return b;
}

RqzwinViewportFrames RqzwinViewportFrames::standard() {
    RqzwinViewportFrames m;
    // Walls by rectangle index: D3 C, L, R; D2 C, L, R; D1 C, L, R; the
    // party's square (none); D0 L, R; the far sides D3 R2, L2.
    m.wall_frames[0] = box(80, 143, 25, 74);
    m.wall_frames[1] = box(16, 79, 25, 74);
    m.wall_frames[2] = box(144, 207, 25, 74);
    m.wall_frames[3] = box(64, 159, 16, 92);
    m.wall_frames[4] = box(0, 63, 16, 92);
    m.wall_frames[5] = box(160, 223, 16, 92);
    m.wall_frames[6] = box(32, 191, 0, 111);
    m.wall_frames[7] = box(0, 31, 0, 111);
    m.wall_frames[8] = box(192, 223, 0, 111);
    m.wall_frames[10] = box(0, 15, 0, 135);
    m.wall_frames[11] = box(208, 223, 0, 135);
    m.wall_frames[12] = box(208, 223, 25, 74);
    m.wall_frames[13] = box(0, 15, 25, 74);
    // Door squares by panel family: D1, D2, D3, each right, centre, left.
    struct Door {
        int x1, x2, y1, y2;
    };
    const Door doors[9] = {{200, 223, 8, 107}, {56, 167, 8, 107}, {0, 23, 8, 107},
                           {172, 223, 22, 91}, {76, 147, 22, 91}, {0, 51, 22, 91},
                           {152, 199, 30, 74}, {88, 135, 30, 74}, {24, 71, 30, 74}};
    for (int q = 0; q < 9; ++q) {
        const Door &d = doors[q];
        const int w = d.x2 - d.x1 + 1, h = d.y2 - d.y1 + 1, mid = d.x1 + w / 2 - 1;
        RqzwinFrame *f = m.door_panels + 10 * q;
        f[0] = box(d.x1, d.x2, d.y1, d.y2);
        for (int s = 1; s <= 3; ++s) {
            const int up = s * h / 4, slide = s * w / 8;
            // Raised: the lower part of the panel, shown from the top row.
            f[s] = f[0];
            f[s].y2 = (uint8_t)(d.y2 - up);
            f[s].source_y = (uint8_t)up;
            // Slid apart: the left half from its inner edge, the right half
            // from the middle of the panel.
            f[s + 3] = f[0];
            f[s + 3].x2 = (uint8_t)std::max(d.x1, mid - slide);
            f[s + 3].source_x = (uint8_t)std::min(slide, 2 * f[0].byte_width - 1);
            f[s + 6] = f[0];
            f[s + 6].x1 = (uint8_t)std::min(d.x2, mid + 1 + slide);
            f[s + 6].source_x = (uint8_t)(w / 2);
        }
    }
    // Door frames as the families' plans take them: the surrounds of D1
    // (0-2) and D2 (3-5) right, centre, left; the centre doors' lintel and
    // posts (7-12); the surrounds of D3 right and left (13, 14).
    m.door_frames[0] = box(196, 223, 4, 107);
    m.door_frames[1] = box(52, 171, 4, 107);
    m.door_frames[2] = box(0, 27, 4, 107);
    m.door_frames[3] = box(168, 223, 18, 91);
    m.door_frames[4] = box(72, 151, 18, 91);
    m.door_frames[5] = box(0, 55, 18, 91);
    m.door_frames[7] = box(56, 167, 0, 7);
    m.door_frames[8] = box(168, 175, 8, 107);
    m.door_frames[9] = box(70, 75, 22, 91);
    m.door_frames[10] = box(148, 153, 22, 91);
    m.door_frames[11] = box(82, 87, 30, 74);
    m.door_frames[12] = box(136, 141, 30, 74);
    m.door_frames[13] = box(148, 203, 26, 74);
    m.door_frames[14] = box(20, 75, 26, 74);
    // The further frames: floor pits (D0, D1, D2, D3, each right, centre,
    // left), ceiling pits (D0, D1, D2 the same way), then the stairs' boxes
    // (8 seen front on, 11 and 11 from the side).
    const int floor_y[4][2] = {{112, 135}, {96, 111}, {80, 95}, {70, 79}};
    const int ceiling_y[3][2] = {{0, 12}, {13, 20}, {21, 26}};
    const int centre_w[4] = {160, 112, 72, 48};
    for (int depth = 0; depth < 4; ++depth)
        for (int side = 0; side < 3; ++side) {
            const int w = centre_w[depth], cx = 112 - w / 2;
            const int x1 = side == 1 ? cx : side == 0 ? cx + w : std::max(0, cx - w);
            const int x2 = side == 1 ? cx + w - 1 : side == 0 ? std::min(223, cx + 2 * w - 1) : cx - 1;
            m.further[depth * 3 + side] = box(x1, x2, floor_y[depth][0], floor_y[depth][1]);
            if (depth < 3) m.further[12 + depth * 3 + side] = box(x1, x2, ceiling_y[depth][0], ceiling_y[depth][1]);
        }
    for (int b = 0; b < 30; ++b) {
        const int at = b < 8 ? b : b < 19 ? b - 8 : b - 19;
        m.further[21 + b] = box(8 + 20 * at, 23 + 20 * at, 40, 87);
    }
    // Buttons beside the centre doors, D3 to D1; the fourth is unused.
    const uint8_t switches[4][6] = {{138, 141, 45, 50, 2, 6}, {150, 155, 50, 57, 3, 8}, {170, 177, 50, 61, 4, 12}};
    std::memcpy(m.switches[0], switches, sizeof switches);
    // Floor decorations: coordinate set c, view position p (D3, D2, D1 by
    // left, centre, right).
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 9; ++p) {
            const int depth = p / 3, side = p % 3;
            const int w = (16 + 8 * c) * (depth + 1) / 2, h = 4 + 3 * depth + c;
            const int centre = side == 0 ? 40 : side == 1 ? 112 : 184;
            const int y2 = depth == 0 ? 78 : depth == 1 ? 98 : 122;
            uint8_t *r = m.floor_decorations[c * 9 + p];
            r[0] = (uint8_t)std::max(0, centre - w / 2);
            r[1] = (uint8_t)std::min(223, centre - w / 2 + w - 1);
            r[2] = (uint8_t)(y2 - h + 1);
            r[3] = (uint8_t)y2;
            r[4] = (uint8_t)((w + 1) / 2);
            r[5] = (uint8_t)h;
        }
    return m;
}

void RqzwinViewportFrames::write(Bytes &b) const {
    b.resize((size_t)kItem558Bytes, 0);
    for (int i = 0; i < 90; ++i) put_frame(b, 3332 + 8 * (size_t)i, door_panels[i]);
    for (int i = 0; i < 15; ++i) put_frame(b, 4052 + 8 * (size_t)i, door_frames[i]);
    for (int i = 0; i < 14; ++i) put_frame(b, 4172 + 8 * (size_t)i, wall_frames[i]);
    for (int i = 0; i < 51; ++i) put_frame(b, 4292 + 8 * (size_t)i, further[i]);
    for (int i = 0; i < 12; ++i) put_frame(b, 3236 + 8 * (size_t)i, unchecked[i]);
    std::memcpy(b.data() + 2152, switches[0], sizeof switches[0]);
    if (switch_selector == 1) std::memcpy(b.data() + 2128, switches[1], sizeof switches[1]);
    b[3122] = switch_selector;
    std::memcpy(b.data() + 2248, floor_decorations, sizeof floor_decorations);
}

namespace {

// Points in the view (x, y), by square: D3 centre, left, right; D2 and D1
// the same; the party's own square. Cells far left, far right, near right,
// near left, then the alcove; (0, 0) hides, as do points off the view.
constexpr int16_t kObjectPoints[10][5][2] = {
    {{0, 0}, {0, 0}, {127, 70}, {98, 70}, {113, 62}},
    {{0, 0}, {0, 0}, {62, 70}, {25, 70}, {46, 61}},
    {{0, 0}, {0, 0}, {200, 70}, {162, 70}, {180, 61}},
    {{94, 78}, {131, 78}, {136, 88}, {89, 88}, {115, 74}},
    {{10, 78}, {53, 79}, {41, 88}, {-14, 89}, {8, 73}},
    {{171, 78}, {218, 78}, {236, 89}, {184, 88}, {220, 74}},
    {{83, 99}, {141, 99}, {150, 115}, {76, 115}, {115, 92}},
    {{-40, 101}, {24, 99}, {5, 114}, {-79, 117}, {0, 0}},
    {{200, 99}, {262, 101}, {301, 117}, {220, 114}, {0, 0}},
    {{66, 133}, {158, 133}, {0, 0}, {0, 0}, {0, 0}},
};

// Creature feet by coordinate set and depth (D1, D2, D3) straight ahead;
// cells as above, then the centre.
constexpr uint8_t kCreatureCentre[3][3][5][2] = {
    {{{83, 106}, {141, 106}, {148, 119}, {76, 119}, {112, 111}},
     {{92, 83}, {131, 83}, {132, 90}, {91, 90}, {112, 85}},
     {{97, 67}, {125, 67}, {129, 72}, {95, 72}, {112, 72}}},
    {{{81, 119}, {142, 119}, {112, 105}, {112, 111}, {112, 119}},
     {{91, 90}, {132, 90}, {112, 83}, {112, 85}, {112, 89}},
     {{94, 73}, {128, 73}, {112, 70}, {112, 70}, {112, 73}}},
    {{{83, 79}, {141, 79}, {148, 85}, {76, 85}, {112, 81}},
     {{92, 65}, {131, 65}, {132, 67}, {91, 67}, {112, 66}},
     {{95, 59}, {127, 59}, {129, 61}, {93, 61}, {112, 60}}},
};
// How far a creature one square to the side stands from one straight
// ahead, at D1, D2 and D3 (about the width of the square ahead).
constexpr int kCreatureSideShift[3] = {112, 88, 62};

// By creature type: first picture, side, back, attack; coordinate set x
// 16 + transparent colour; replacement colour sets.
struct CreatureKind {
    RqzAtariCreatureArt art;
    uint8_t set_colour, replacement;
};
constexpr CreatureKind kCreatures[27] = {
    {{0, 1, 1, 1}, 0x1D, 0x01},  {{4, 0, 0, 1}, 0x0B, 0x20},  {{6, 1, 1, 0}, 0x0B, 0x00},
    {{10, 0, 0, 1}, 0x24, 0x31}, {{12, 1, 1, 1}, 0x14, 0x34}, {{16, 1, 1, 0}, 0x18, 0x34},
    {{19, 0, 0, 1}, 0x0D, 0x00}, {{21, 0, 0, 1}, 0x04, 0x00}, {{23, 0, 0, 1}, 0x04, 0x00},
    {{25, 1, 1, 1}, 0x14, 0x00}, {{29, 1, 1, 1}, 0x04, 0x00}, {{33, 0, 0, 1}, 0x14, 0x00},
    {{35, 1, 1, 1}, 0x04, 0x00}, {{39, 1, 1, 1}, 0x1D, 0x20}, {{43, 1, 1, 1}, 0x04, 0x30},
    {{47, 1, 1, 1}, 0x14, 0x78}, {{51, 1, 1, 1}, 0x04, 0x65}, {{55, 1, 1, 1}, 0x24, 0x00},
    {{59, 1, 1, 1}, 0x04, 0x00}, {{63, 1, 1, 1}, 0x0D, 0xA9}, {{67, 0, 0, 1}, 0x14, 0x65},
    {{69, 1, 1, 1}, 0x14, 0xA9}, {{73, 1, 1, 1}, 0x04, 0xCB}, {{77, 1, 1, 1}, 0x14, 0x00},
    {{81, 1, 1, 1}, 0x14, 0xCB}, {{85, 0, 0, 0}, 0x14, 0xCB}, {{86, 0, 0, 0}, 0x14, 0xCB},
};

// Projectile aspects: first picture (from 316), first derived picture,
// half width, height, info (bit 8 scaled by the kinetic energy, bit 4
// mirrored on the left, bits 0-1 how it turns). Aspect 3 is the picture
// pair a rebirth's first step shares; 10-13 the spells' single pictures
// (346 between them is the hall's mirror frame).
constexpr uint8_t kProjectileAspects[14][6] = {
    {0, 0, 8, 8, 0, 0x00},     {3, 6, 6, 6, 0, 0x01},     {6, 12, 8, 10, 0, 0x10},
    {9, 54, 32, 15, 1, 0x12},  {12, 18, 7, 7, 0, 0x02},   {15, 24, 8, 8, 0, 0x00},
    {18, 30, 6, 9, 0, 0x01},   {21, 36, 8, 8, 0, 0x00},   {24, 42, 7, 10, 0, 0x10},
    {27, 48, 8, 8, 0, 0x02},   {29, 60, 12, 12, 1, 0x03}, {31, 66, 10, 10, 1, 0x03},
    {29, 72, 12, 12, 1, 0x03}, {31, 78, 10, 10, 1, 0x03},
};

template <typename T>
void put_point(uint8_t out[2], T x, T y) {
    const bool seen = x >= 0 && x < 224 && y > 0 && y <= 136;
    out[0] = seen ? (uint8_t)x : 0;
    out[1] = seen ? (uint8_t)y : 0;
}

}  // namespace

const RqzAtariCreatureArt &rqz_atari_creature_art(int type) {
    return kCreatures[type >= 0 && type < 27 ? type : 0].art;
}

Media009Item558 rqz_atari_thing_placements() {
    Media009Item558 m = Media009Item558::standard();
    for (int set = 0; set < 3; ++set)
        for (int square = 0; square < 10; ++square)
            for (int cell = 0; cell < 5; ++cell)
                put_point(m.object_points[set][square][cell], kObjectPoints[square][cell][0],
                          kObjectPoints[square][cell][1]);
    // View squares 0-8: D3, D2, D1, each centre, left, right.
    for (int set = 0; set < 3; ++set)
        for (int square = 0; square < 9; ++square) {
            const int depth = 2 - square / 3, column = square % 3;
            const int shift = column == 0 ? 0 : column == 1 ? -kCreatureSideShift[depth] : kCreatureSideShift[depth];
            for (int cell = 0; cell < 5; ++cell) {
                const uint8_t *p = kCreatureCentre[set][depth][cell];
                put_point(m.creature_points[set][square][cell], p[0] + shift, (int)p[1]);
            }
        }
    for (int t = 0; t < 27; ++t) {
        const CreatureKind &k = kCreatures[t];
        uint8_t *a = m.creature_aspects[t];
        const int bw = 20 + 4 * (t % 4), h = 50 + 6 * (t % 5);
        a[0] = (uint8_t)(k.art.first >> 8);
        a[1] = (uint8_t)k.art.first;
        a[4] = (uint8_t)bw;
        a[5] = (uint8_t)h;
        a[6] = k.art.side ? (uint8_t)(bw - 2) : 0;
        a[7] = k.art.side ? (uint8_t)h : 0;
        a[8] = k.art.attack ? (uint8_t)(bw + 4) : 0;
        a[9] = k.art.attack ? (uint8_t)(h + 2) : 0;
        a[10] = k.set_colour;
        a[11] = k.replacement;
    }
    const uint8_t scales[7] = {13, 16, 19, 22, 25, 28, 32};
    std::memcpy(m.projectile_scales, scales, sizeof scales);
    std::memcpy(m.projectile_aspects, kProjectileAspects, sizeof kProjectileAspects);
    return m;
}

Bytes rqzwin_viewport_item() {
    Bytes b = rqz_atari_thing_placements().bytes();
    RqzwinViewportFrames::standard().write(b);
    return b;
}

}  // namespace gktest
