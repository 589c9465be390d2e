// Graphics item 696 of the PC graphics file: the ornament zone layout (the
// viewport zone 3, its child zone 4 and the ornament zones 1004-1138),
// written from the item's layout for the tests of the zone loader and the
// ornament scenes.
//
//   auto zones = gktest::standard_ornament_zones();
//   zones.back().parent = 5;                         // one fault
//   Bytes item = gktest::ornament_layout_item(zones);
#pragma once
#include <cstdint>
#include <vector>

namespace gktest {

struct OrnamentZone {
    uint16_t id;
    uint16_t type;
    int16_t parent;
    int16_t x, y;
};

// Zone 3 (type 9, the 224x136 viewport), zone 4 (type 1 in zone 3) and the
// 135 ornament zones 1004-1138 in zone 4, their types cycling 0-8 and their
// anchors spread over the view.
inline std::vector<OrnamentZone> standard_ornament_zones() {
    std::vector<OrnamentZone> zones;
    zones.push_back({3, 9, 0, 224, 136});
    zones.push_back({4, 1, 3, 0, 0});
    for (uint16_t id = 1004; id <= 1138; ++id) {
        const int k = id - 1004;
        zones.push_back({id, (uint16_t)(k % 9), 4, (int16_t)(8 + (k * 13) % 208), (int16_t)(6 + (k * 7) % 124)});
    }
    return zones;
}

// Signature -1011, one range per run of consecutive ids, then the records in
// range order (little-endian).
inline std::vector<uint8_t> ornament_layout_item(const std::vector<OrnamentZone> &zones) {
    std::vector<std::pair<uint16_t, uint16_t>> ranges;
    for (size_t i = 0; i < zones.size(); ++i) {
        if (i > 0 && zones[i].id == zones[i - 1].id + 1) ranges.back().second = zones[i].id;
        else ranges.push_back({zones[i].id, zones[i].id});
    }
    std::vector<uint8_t> out;
    auto put = [&out](uint16_t v) {
        out.push_back((uint8_t)(v & 0xFF));
        out.push_back((uint8_t)(v >> 8));
    };
    put((uint16_t)(int16_t)-1011);
    put((uint16_t)ranges.size());
    for (const auto &r : ranges) {
        put(r.first);
        put(r.second);
    }
    for (const OrnamentZone &z : zones) {
        put(z.type);
        put((uint16_t)z.parent);
        put((uint16_t)z.x);
        put((uint16_t)z.y);
    }
    return out;
}

}  // namespace gktest
