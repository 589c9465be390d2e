// Title A's mouse routes, the action-area resolvers and the object
// pointer icon.
#include "tk1/view/tk1_mouse_routes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Button values handed to the route lookups. They can't be swapped: at (210, 5) in list 1 the left
// button gives command 15 and the right one command 10.
constexpr int32_t kRight = 1, kLeft = 2;

// The expected counts are indexed by list number. Lists 1 to 5 hold routes, while 0 and 6 stand
// just outside that range and must answer 0 rather than fail.
TEST(MouseRoutes, ListsAndTheirCounts) {
    const int32_t counts[] = {0, 26, 8, 46, 2, 8, 0};
    for (int32_t list = 0; list <= 6; ++list) EXPECT_EQ(TK1_V1_MouseRoutes_GetRouteCountPc34Compat(list), counts[list]);
    Tk1V1MouseRoute r{};
    // Routes count from 0, so 45 is the last of list 3's 46 entries and 46 is the first index
    // refused.
    ASSERT_EQ(TK1_V1_MouseRoutes_GetRoutePc34Compat(3, 45, &r), 1);
    EXPECT_EQ(r.command, 81);
    EXPECT_EQ(r.zone, 101);
    // An index past the end, an empty list, a negative index and a null output all answer 0.
    EXPECT_EQ(TK1_V1_MouseRoutes_GetRoutePc34Compat(3, 46, &r), 0);
    EXPECT_EQ(TK1_V1_MouseRoutes_GetRoutePc34Compat(0, 0, &r), 0);
    EXPECT_EQ(TK1_V1_MouseRoutes_GetRoutePc34Compat(1, -1, &r), 0);
    EXPECT_EQ(TK1_V1_MouseRoutes_GetRoutePc34Compat(1, 0, nullptr), 0);
    // Every zone a route names has a rectangle.
    for (int32_t list = 1; list <= 5; ++list) {
        for (int32_t i = 0; i < TK1_V1_MouseRoutes_GetRouteCountPc34Compat(list); ++i) {
            ASSERT_EQ(TK1_V1_MouseRoutes_GetRoutePc34Compat(list, i, &r), 1);
            int32_t w = 0;
            // The zone lookup accepts null for outputs the caller doesn't want, so this loop takes
            // the width alone.
            EXPECT_EQ(tk1_v1_mouse_route_zone_rect_pc34(r.zone, nullptr, nullptr, nullptr, &w, nullptr), 1)
                << "zone " << r.zone;
            EXPECT_GT(w, 0);
        }
    }
    EXPECT_EQ(tk1_v1_mouse_route_zone_rect_pc34(563, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

// The first route of the list that matches both point and button wins, so the order of routes
// settles overlapping zones. A miss gives 0 for command, mode and zone alike.
TEST(MouseRoutes, CommandForScreenPoint) {
    struct Case {
        int32_t list, x, y, buttons, command, mode, zone;
    };
    const Case cases[] = {
        {1, 260, 5, kLeft, 10, 1, 190},   // the bar graphs before the status box
        {1, 210, 5, kLeft, 15, 1, 154},
        {1, 210, 5, kRight, 10, 1, 154},
        {1, 5, 15, kLeft, 20, 1, 211},    // a hand before its status box
        {2, 5, 5, kRight, 83, 1, 2},
        {2, 300, 190, kRight, 83, 1, 2},
        {2, 100, 100, kLeft, 80, 1, 7},
        {2, 300, 5, kLeft, 0, 0, 0},
        {3, 60, 50, kLeft, 70, 2, 545},   // the mouth, offset by the view's corner
        {3, 60, 17, kLeft, 0, 0, 0},      // the same numbers as a screen point miss it
        {4, 10, 40, kLeft, 146, 1, 7},
        {4, 10, 40, 0, 0, 0, 0},
        {7, 10, 40, kLeft, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << c.list << " at " << c.x << "," << c.y);
        // Starting from -1 shows that a miss really writes 0 to both outputs instead of leaving
        // them alone.
        int32_t mode = -1, zone = -1;
        EXPECT_EQ(TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(c.list, c.x, c.y, c.buttons, &mode, &zone),
                  c.command);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(zone, c.zone);
    }
    // A zone function that knows nothing matches nothing.
    int32_t mode = -1;
    // The zone lookup is passed in by the caller. This is the point and button that found command
    // 83 above, so the 0 comes from the lookup alone. A null zone output is accepted.
    EXPECT_EQ(TK1_V1_MouseRoutes_CommandForPointPc34Compat(
                  2, 5, 5, kRight, 0, 33, [](int32_t, void *, int32_t *, int32_t *, int32_t *, int32_t *) { return 0; },
                  nullptr, &mode, nullptr),
              0);
    EXPECT_EQ(mode, 0);
}

// The count is the number of entries on show, and a click on a place beyond it hits nothing: (250,
// 100) gives 0 with one name and 114 with two. Command 112 answers even at count 0.
TEST(ActionAreaRoutes, NameMenuAndIconClicks) {
    struct Case {
        bool icon;
        int32_t x, y, count, command;
    };
    // The rows probe the edges. For icons, x 252 still hits the first, 253 and 254 fall in the gap
    // and 255 starts the second; y 86 and 120 hit, 85 and 121 miss.
    const Case cases[] = {
        {false, 300, 80, 0, 112}, {false, 319, 77, 0, 112}, {false, 319, 90, 3, 0},
        {false, 250, 100, 1, 0},  {false, 250, 100, 2, 114}, {false, 234, 86, 1, 113},
        {false, 233, 90, 3, 0},   {false, 250, 97, 3, 0},     {false, 250, 109, 3, 0},
        {false, 318, 120, 3, 115}, {false, 250, 121, 3, 0},
        {true, 233, 86, 1, 116},  {true, 252, 120, 1, 116},   {true, 253, 100, 4, 0},
        {true, 254, 100, 4, 0},   {true, 255, 100, 2, 117},   {true, 255, 100, 1, 0},
        {true, 318, 100, 4, 119}, {true, 300, 85, 4, 0},      {true, 300, 121, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.icon ? "icon " : "menu ") << c.x << "," << c.y << " n=" << c.count);
        ActionAreaRoute r;
        // The 0x5A fill makes stale bytes visible: on a miss the resolver has to clear the whole
        // record, which the byte comparison below checks.
        std::memset(&r, 0x5A, sizeof r);
        const int got = c.icon ? action_area_routes_ResolveIconClick(c.x, c.y, c.count, &r)
                               : action_area_routes_ResolveNameMenuClick(c.x, c.y, c.count, &r);
        EXPECT_EQ(got, c.command ? 1 : 0);
        EXPECT_EQ(r.command, c.command);
        if (!c.command) {
            const std::vector<uint8_t> zero(sizeof r, 0);
            EXPECT_EQ(std::memcmp(&r, zero.data(), sizeof r), 0);
        }
    }
    EXPECT_EQ(action_area_routes_GetRouteCount(), 8);
    ActionAreaRoute r{};
    ASSERT_EQ(action_area_routes_GetRoute(7, &r), 1);
    EXPECT_STREQ(r.name, "action.icon3");
    EXPECT_EQ(action_area_routes_GetRoute(8, &r), 0);
    EXPECT_EQ(action_area_routes_GetInvariant(), 1);
}

TEST(ObjectPointerIcon, ShadowUnderTheIconAndTransparentElsewhere) {
    // A 16x16 icon all transparent but for a 2x2 block of colour 5 at (0, 0).
    std::vector<uint8_t> icon(128, 0xCC);
    // Two pixels share a byte and a 16-pixel row takes 8 bytes, so bytes 0 and 8 are the left ends
    // of the first two rows. The 0xCC fill is colour 12, the transparent one.
    icon[0] = 0x55;
    icon[8] = 0x55;
    // The result is 18x18, two pixels larger each way to make room for the shadow: 9 bytes a row
    // times 18 rows is 162.
    std::vector<uint8_t> dest(162, 0x77);
    ASSERT_EQ(corvex_f0702_build_object_mouse_pointer_icon_pc34_compat(icon.data(), icon.size(), dest.data(),
                                                                         dest.size()),
              1);
    // Reads one pixel back: an even x is the high half of its byte, an odd x the low half.
    auto at = [&](int32_t x, int32_t y) {
        const uint8_t b = dest[(size_t)(y * 9 + x / 2)];
        return (x & 1) ? (b & 15) : (b >> 4);
    };
    for (int32_t y = 0; y < 18; ++y) {
        for (int32_t x = 0; x < 18; ++x) {
            // The icon keeps its place, and its shadow is the same shape in colour 0, two pixels
            // right and two down. Everything else stays 12.
            const int want = x < 2 && y < 2 ? 5 : (x >= 2 && x < 4 && y >= 2 && y < 4) ? 0 : 12;
            EXPECT_EQ(at(x, y), want) << x << "," << y;
        }
    }
    // One byte short of 162. The call must refuse before it writes, so the 0x77 fill has to
    // survive whole.
    std::vector<uint8_t> small(161, 0x77);
    EXPECT_EQ(corvex_f0702_build_object_mouse_pointer_icon_pc34_compat(icon.data(), 128, small.data(), small.size()), 0);
    EXPECT_EQ(small, std::vector<uint8_t>(161, 0x77));
    EXPECT_EQ(corvex_f0702_build_object_mouse_pointer_icon_pc34_compat(icon.data(), 127, dest.data(), 162), 0);
    EXPECT_EQ(corvex_f0702_build_object_mouse_pointer_icon_pc34_compat(nullptr, 128, dest.data(), 162), 0);
}

}  // namespace
