// Title D's level data blocks: size checks, the five-bit square codes, the
// row-by-row entrance search, the printed lines, and Track 02 square codes.
#include "veskar/world/veskar_v1_level_load.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a 12-byte header followed by the squares row by row. Width and height are 16-bit with the
// high byte first. A nonzero length then cuts the block or pads it with zeros; 0 leaves it as
// built.
std::vector<uint8_t> block(int width, int height, std::vector<uint8_t> squares, size_t length = 0) {
    std::vector<uint8_t> b = {(uint8_t)(width >> 8), (uint8_t)width, (uint8_t)(height >> 8), (uint8_t)height,
                              0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE, 0xAA, 0xBB};
    b.insert(b.end(), squares.begin(), squares.end());
    if (length) b.resize(length);
    return b;
}

}  // namespace

TEST(VeskarLevelLoad, BlocksByTable) {
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int result, entrance_x, entrance_y;
        const char *printed;
    };
    // An empty printed text means the call must print nothing, while null skips the comparison.
    // The truncated 3x3 block needs 12 + 9 = 21 bytes and has 12 + 5 = 17.
    const Case cases[] = {
        {"2x2 in 16 bytes", block(2, 2, {0x00, 0x00, 0x00, 0x21}), 0, 1, 1,
         "VKR level load: dungeon=3 level=2 size=2x2 status=OK first-floor-candidate=(1,1)\n"},
        {"1x1 padded to 16 bytes, high bits dropped", block(1, 1, {0xE1}, 16), 0, 0, 0,
         "VKR level load: dungeon=3 level=2 size=1x1 status=OK first-floor-candidate=(0,0)\n"},
        {"15 bytes even when the level fits", block(1, 1, {0x01}, 15), -1, 0, 0, ""},
        {"no floor", block(2, 2, {0x00, 0x02, 0x0E, 0x1F}), -4, 0, 0,
         "VKR level load: dungeon=3 level=2 size=2x2 status=NO_ENTRANCE first-floor-candidate=(0,0)\n"},
        {"width 0", block(0, 2, {0, 0, 0, 0}), -3, 0, 0, ""},
        {"height 33", block(2, 33, std::vector<uint8_t>(66, 1)), -3, 0, 0, ""},
        {"truncated 3x3", block(3, 3, {1, 1, 1, 1, 1}), -2, 0, 0,
         "veskar_v1_level_load: truncated \xE2\x80\x94 need 21, got 17\n"},
        // Row by row: (1,0) comes before (0,1).
        {"first floor by rows", block(2, 2, {0x00, 0x01, 0x01, 0x00}), 0, 1, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = std::make_unique<VeskarV1LevelState>();
        // Set beforehand so that the check below proves the load cleared it.
        state->source_verified = 1;
        testing::internal::CaptureStdout();
        const int result = veskar_v1_level_load(state.get(), c.bytes.data(), c.bytes.size(), 3, 2);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        if (c.printed) {
            EXPECT_EQ(printed, c.printed);
        }
        EXPECT_EQ(state->entrance_x, c.entrance_x);
        EXPECT_EQ(state->entrance_y, c.entrance_y);
        // A refused size ends the checks here. The later failures, -2 and -3, still have the level
        // stored and the flag cleared.
        if (c.result == -1) continue;
        EXPECT_EQ(state->source_verified, 0);
        EXPECT_EQ(state->level, 2);
        // A level without an entrance is loaded in full, so -4 gets the same checks as success.
        if (c.result == 0 || c.result == -4) {
            EXPECT_EQ(state->block_value, 0x12345678);
            // Bytes FF FE read as a signed 16-bit number.
            EXPECT_EQ(state->header_value, -2);
            EXPECT_EQ(state->load_words[1], 1);
            const int width = c.bytes[1], height = c.bytes[3];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) EXPECT_EQ(state->squares[y][x], c.bytes[12 + y * width + x] & 0x1F);
            // The masked codes go to squares only: for the 0xE1 block that holds 1, while the raw
            // entry stays 0.
            EXPECT_EQ(state->raw_squares[0][0], 0);
        }
    }
    const auto ok = block(1, 1, {1}, 16);
    EXPECT_EQ(veskar_v1_level_load(nullptr, ok.data(), ok.size(), 1, 0), -1);
    auto state = std::make_unique<VeskarV1LevelState>();
    EXPECT_EQ(veskar_v1_level_load(state.get(), nullptr, 16, 1, 0), -1);
}

// The top three bits choose the code and the low five do not matter: 0x00 and 0x1F both give 0.
// The rows cover all eight types, and 0x65, type 3, gives 14, so code and type are not always
// equal.
TEST(VeskarLevelLoad, Track02SquareCodesByType) {
    const struct {
        uint8_t raw, code;
    } cases[] = {{0x00, 0}, {0x1F, 0}, {0x30, 1}, {0x45, 2}, {0x65, 14}, {0x9F, 4},
                 {0xA8, 5}, {0xC4, 11}, {0xE0, 12}};
    for (const auto &c : cases) EXPECT_EQ(veskar_v1_track02_square_code(c.raw), c.code) << (int)c.raw;
}
