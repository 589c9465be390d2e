// Laying the FM Towns entrance view into the screen: only at an aperture
// inside the program's view area, and only a whole view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "entrance_transition_m11.h"

namespace {

TEST(EntranceTransition, TheFmtownsViewIsLaidOnlyAtItsAperture) {
    std::vector<uint8_t> corridor(224 * 136);
    // The values run from 1 to 15, so none equals the 0xEE of the screen. As 224 is not a multiple
    // of 15, each row starts one step off from the row above, and a row copied from the wrong
    // place would show.
    for (size_t i = 0; i < corridor.size(); ++i) corridor[i] = (uint8_t)(1 + i % 15);
    const struct {
        int32_t x, y, valid;
        uint32_t missing;
        int laid;
    } cases[] = {
        {0, 33, 1, 0, 1},   // the English view row
        {0, 31, 1, 0, 1},   // the Japanese one
        {96, 64, 1, 0, 1},  // the last place inside
        {97, 33, 1, 0, 0},
        {0, 65, 1, 0, 0},
        {-1, 33, 1, 0, 0},
        {0, 33, 0, 0, 0},   // not drawn
        {0, 33, 1, 4, 0},   // a piece missing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " valid " << c.valid << " missing " << c.missing);
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        M11Tk1FmtownsEntranceInfo info{};
        info.valid = c.valid;
        info.missing = c.missing;
        info.aperture_x = c.x;
        info.aperture_y = c.y;
        ASSERT_EQ(m11_entrance_paste_fmtowns_view(fb.data(), corridor.data(), &info), c.laid);
        if (!c.laid) {
            EXPECT_EQ(fb, std::vector<uint8_t>(320 * 200, 0xEE)) << "the screen is left as it was";
            continue;
        }
        for (int r = 0; r < 136; ++r) {
            ASSERT_EQ(0, std::memcmp(&fb[(size_t)(c.y + r) * 320 + c.x], &corridor[(size_t)r * 224], 224)) << r;
        }
        // The places laid here have y of 31 or more, so there is a row above to look at.
        EXPECT_EQ(fb[(size_t)(c.y - 1) * 320 + c.x], 0xEE);
        // At x = 96 the view ends at the right edge, and the next byte would belong to the
        // following row.
        if (c.x + 224 < 320) {
            EXPECT_EQ(fb[(size_t)c.y * 320 + c.x + 224], 0xEE);
        }
        if (c.y + 136 < 200) {
            EXPECT_EQ(fb[(size_t)(c.y + 136) * 320 + c.x], 0xEE);
        }
    }
    M11Tk1FmtownsEntranceInfo info{1, 0, 0, 0, 0, 0, 0, 33};
    std::vector<uint8_t> fb(320 * 200);
    // One argument is null in each call, so every pointer is tested by itself.
    EXPECT_EQ(m11_entrance_paste_fmtowns_view(nullptr, corridor.data(), &info), 0);
    EXPECT_EQ(m11_entrance_paste_fmtowns_view(fb.data(), nullptr, &info), 0);
    EXPECT_EQ(m11_entrance_paste_fmtowns_view(fb.data(), corridor.data(), nullptr), 0);
}

}  // namespace
