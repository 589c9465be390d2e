// The character-generator font from the synthetic FONT256.S2D (242 glyphs,
// each the file's tile), refused for a generator of another length, and the
// camera's start.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zorva/view/zorva_cg_font.h"
#include "support/zorva_disc_files.h"

namespace {

// Checks that loading the character-generator font fills a record with 242 tiles of 64 bytes, and
// that a camera start overwrites what the record held before. The font test decodes the S2D file
// first, because the loader takes both the file bytes and the decoded layout. It then frees the
// record and uses it again for loads that must be refused.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(ZorvaCgFont, LoadsTheGlyphsOfTheCharacterGenerator) {
    const std::string &file = gktest::zorva_disc_file("FONT256.S2D");
    ZorvaS2dFont decoded{};
    ASSERT_EQ(zorva_v1_font_s2d_decode(u8(file), file.size(), &decoded), 1);
    ZorvaV1S2dFont font{};
    ASSERT_EQ(zorva_v1_font_load_from_s2d_with_debug(&font, u8(file), file.size(), &decoded, 1),
              242);
    EXPECT_EQ(font.glyph_count, 242u);
    EXPECT_EQ(font.glyph_bytes, 242u * 64);
    EXPECT_EQ(font.debug, 1u);
    // The last tile fills bytes 15424 to 15487 of the glyph buffer, so a match there shows that
    // the load ran through to its end and kept the tile order.
    const uint32_t last = 241;
    uint8_t tile[64];
    ASSERT_EQ(zorva_v1_font_s2d_copy_character_generator_tile(u8(file), file.size(), &decoded, last,
                                                              tile),
              0);
    EXPECT_EQ(std::memcmp(font.glyphs + 64 * last, tile, 64), 0);
    // The free clears the pointer, so the null check after the next, refused load tells whether
    // that load left a buffer behind.
    zorva_v1_font_free(&font);
    EXPECT_EQ(font.glyphs, nullptr);
    zorva_v1_font_free(nullptr);

    // A generator of 15,440 bytes passes the length check but not the copy.
    ZorvaS2dFont shorter = decoded;
    shorter.used[2].size = 15440;
    EXPECT_EQ(zorva_v1_font_load_from_s2d(&font, u8(file), file.size(), &shorter), -1);
    EXPECT_EQ(font.glyphs, nullptr);
    EXPECT_EQ(font.glyph_count, 0u);
    // This makes 15568, one 64-byte tile above 15504, just as 15440 is one tile below it.
    shorter.used[2].size = 15504 + 64;
    EXPECT_EQ(zorva_v1_font_load_from_s2d(&font, u8(file), file.size(), &shorter), -1);
    EXPECT_EQ(zorva_v1_font_load_from_s2d(&font, u8(file), 0, &decoded), -1);
    EXPECT_EQ(zorva_v1_font_load_from_s2d(&font, u8(file), file.size(), nullptr), -1);
}

TEST(ZorvaCgFont, CameraKeepsOnlyThePositionAndTheFieldOfView) {
    ZorvaCamera camera;
    // Every byte starts as 0x5A, so a zero yaw or orientation below can only have been written by
    // the init.
    std::memset(&camera, 0x5A, sizeof camera);
    zorva_camera_init(&camera, 3, 1.5f, 2.0f, -4.0f);
    EXPECT_EQ(camera.x, 1.5f);
    EXPECT_EQ(camera.z, -4.0f);
    EXPECT_EQ(camera.field_of_view, 60.0f);
    EXPECT_EQ(camera.yaw, 0.0f);
    for (int32_t o : camera.orientation) EXPECT_EQ(o, 0);
    zorva_camera_init(nullptr, 0, 0, 0, 0);
}

}  // namespace
