// Writers of the Amiga 3.6 edition's entrance data, made from the formats'
// rules alone: its screen layout (records by groups, big-endian), fade
// tables that keep the driver's rule and a display driver ("VDEO.HMX")
// holding them. Header only.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "shared/formats/glimmerak_hmx_container.h"
#include "support/hmx_builder.h"
#include "tk1/startup/tk1_amiga36_entrance.h"

namespace gktest {

struct Amiga36Rec {
    uint16_t kind, parent;
    int16_t x, y;
};
// Groups of consecutive records starting at the given id.
using Amiga36Groups = std::vector<std::pair<uint16_t, std::vector<Amiga36Rec>>>;

inline void amiga36_put16(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

inline std::vector<uint8_t> amiga36_layout_bytes(const Amiga36Groups &groups) {
    std::vector<uint8_t> b;
    amiga36_put16(b, 0xFC0D);
    amiga36_put16(b, (uint32_t)groups.size());
    for (const auto &g : groups) {
        amiga36_put16(b, g.first);
        amiga36_put16(b, (uint32_t)(g.first + g.second.size() - 1));
    }
    for (const auto &g : groups) {
        for (const Amiga36Rec &r : g.second) {
            amiga36_put16(b, r.kind);
            amiga36_put16(b, r.parent);
            amiga36_put16(b, (uint16_t)r.x);
            amiga36_put16(b, (uint16_t)r.y);
        }
    }
    return b;
}

// The corridor's layout: the screen (record 1), a frame in it at (10, 20)
// (record 2), the view frame (record 4, the walls' parent) and the wall
// placements 700-717.
inline Amiga36Groups amiga36_corridor_layout() {
    Amiga36Groups g;
    g.push_back({1, {{9, 0, 320, 200}, {1, 1, 10, 20}, {11, 2, 5, 6}, {1, 1, 0, 33}, {12, 2, -14, 0}}});
    std::vector<Amiga36Rec> walls;
    for (uint16_t id = 700; id <= 717; ++id) walls.push_back({11, 4, 0, 0});
    walls[0] = {11, 4, 0, 68};   // 700 floor
    walls[1] = {11, 4, 0, 0};    // 701 ceiling
    walls[2] = {11, 4, 0, 40};   // 702
    walls[3] = {12, 4, 0, 40};   // 703 right-aligned
    walls[16] = {14, 4, 0, 0};   // 716 bottom-aligned
    walls[17] = {15, 4, 0, 50};  // 717 centred
    g.push_back({700, walls});
    return g;
}

// The entrance screen's records: the screen (428) and, placed on it, the
// region records 427 and 429, the doors (430 at x 8, 431 right-aligned 79
// short of the right edge), the view (432 at 0, 33) and the enter button
// (435, 436).
inline std::pair<uint16_t, std::vector<Amiga36Rec>> amiga36_screen_group() {
    return {427,
            {{11, 428, 0, 30},
             {9, 0, 320, 200},
             {11, 428, 0, 30},
             {11, 428, 0, 30},
             {12, 428, -79, 30},
             {11, 428, 0, 33},
             {11, 428, 0, 0},
             {11, 428, 0, 0},
             {11, 428, 244, 45},
             {11, 428, 244, 60}}};
}

// The whole layout item the edition's graphics file carries: the corridor's
// records and the entrance screen's.
inline std::vector<uint8_t> amiga36_entrance_layout_item() {
    Amiga36Groups g = amiga36_corridor_layout();
    g.insert(g.begin() + 1, amiga36_screen_group());
    return amiga36_layout_bytes(g);
}

// Fade tables that keep the rule: row r moves a distance above r by one.
inline Tk1V1Amiga36FadeTables amiga36_stepping_tables() {
    Tk1V1Amiga36FadeTables t{};
    for (uint32_t r = 0; r < 15; ++r) {
        for (uint32_t d = 0; d < 16; ++d) t.rows[r][d] = r < d ? 1 : 0;
    }
    return t;
}

// A display driver of our own: the 1,110 unpacked bytes hold the tables at
// 584; non-zero filler around them and a zero tail sized so that the
// packed form is exactly 798 bytes; the entry's 10-byte head, the stream
// and padding to 846 bytes; a second segment pads the file to 12,554.
inline std::vector<uint8_t> amiga36_driver_file(const Tk1V1Amiga36FadeTables &tables, uint16_t head_value = 38) {
    for (uint32_t literal = 0; literal <= 284; ++literal) {
        std::vector<uint8_t> unpacked(1110, 0x5A);
        std::memcpy(unpacked.data() + 584, tables.rows, sizeof tables.rows);
        std::fill(unpacked.begin() + 824 + literal, unpacked.end(), 0);
        const std::vector<uint8_t> stream = hmx_zero_run_stream(unpacked);
        if (stream.size() != 798) continue;
        std::vector<uint8_t> entry = {0x00, 0x01, 0x00, 0x00, 0x03, 0x1E, 0x00, 0x00, (uint8_t)(head_value >> 8),
                                      (uint8_t)head_value};
        entry.insert(entry.end(), stream.begin(), stream.end());
        entry.resize(846, 0);
        const std::vector<uint8_t> pad(12554 - (20 + 2 * 12 + 846), 0x77);
        return hmx_file({{GLIMMERAK_HUNK_DATA, 1, entry}, {GLIMMERAK_HUNK_CODE, 2, pad}});
    }
    return {};
}

}  // namespace gktest
