// The spawn tables: the pointer-to-zone link, and the tables and the
// consumer region read from the synthetic disc's images.
#include "veskar/veskar_track02_spawn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"

// The disc's pointer table: each pointer's third word links it to a zone.
TEST(VeskarSpawnSource, PointerLinksToItsZone) {
    // The zones stay zero here: the link comes from the pointer's third word alone.
    VeskarV1Track02SpawnSource s{};
    s.valid = 1;
    s.edition = 2;
    // The first five words link to zones 0 to 4. The last, 89, is one above the 88 of zone 0 and
    // must find nothing, so a near value is no match.
    const uint16_t third[8] = {88, 215, 258, 297, 336, 0, 0, 89};
    for (int i = 0; i < 8; ++i) s.pointers[i][2] = third[i];
    // 5 means no zone, and the call then returns 0.
    const int32_t want[8] = {0, 1, 2, 3, 4, 5, 5, 5};
    for (int i = 0; i < 8; ++i) {
        // Starts at -1, which is neither a zone nor the no-zone value, so a call that left it
        // unwritten would show.
        int32_t zone = -1;
        EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, i, &zone), want[i] < 5 ? 1 : 0) << i;
        EXPECT_EQ(zone, want[i]) << i;
    }
    struct Case {
        const char *what;
        uint32_t valid, edition;
        int32_t pointer;
    };
    const Case refused[] = {
        {"not read", 0, 2, 0}, {"edition 3", 1, 3, 0}, {"edition 0", 1, 0, 0},
        {"pointer 8", 1, 2, 8}, {"pointer -1", 1, 2, -1},
    };
    // The links stay in place while valid and edition change, so pointer 0 would still find zone 0
    // if the refusal did not come first.
    for (const Case &c : refused) {
        s.valid = c.valid;
        s.edition = c.edition;
        int32_t zone = -1;
        EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, c.pointer, &zone), 0) << c.what;
        EXPECT_EQ(zone, VESKAR_SPAWN_ZONE_NONE) << c.what;
    }
    s.valid = 1;
    s.edition = 1;
    int32_t zone = -1;
    EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, 1, &zone), 1) << "the Japanese edition";
    EXPECT_EQ(zone, 1);
    EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(nullptr, 0, &zone), 0);
    EXPECT_EQ(zone, VESKAR_SPAWN_ZONE_NONE);
    // The zone output is optional; the return value alone tells whether a link exists.
    EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, 0, nullptr), 1);
}

namespace {

namespace vk = gktest::veskar;

// Declared first in the tests that read disc images, so the catalogue is installed before a decode
// or bind looks at them. EXPECT is used because the fatal ASSERT forms cannot be used in a
// constructor.
struct Catalogue {
    gktest::ScopedTestCatalogue scoped;
    Catalogue() {
        std::string error;
        EXPECT_TRUE(scoped.install(vk::catalogue_text(), &error)) << error;
    }
};

// The pointer is good only while the string lives and is not resized.
const uint8_t *bytes_of(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

}  // namespace

TEST(VeskarSpawnSource, DecodesFromTheDiscsImagesOfItsOwnEditionOnly) {
    Catalogue catalogue;
    const vk::Disc &d = vk::disc();
    std::string changed = d.us_bin;
    // Flips one bit and keeps the size, so only a check of the content can refuse this image.
    changed[1000] ^= 1;
    // Edition and raw must both fit the image: the US ISO decodes as edition 2 with raw 0, but not
    // as edition 1, and a BIN passed with raw 0 is refused.
    const struct {
        const char *what;
        const std::string *image;
        int edition, raw, result;
    } cases[] = {
        {"US BIN", &d.us_bin, 2, 1, 1},
        {"Japanese BIN", &d.jp_bin, 1, 1, 1},
        {"US ISO", &d.us_stream, 2, 0, 1},
        {"US ISO as the Japanese edition", &d.us_stream, 1, 0, 0},
        {"US BIN as an ISO", &d.us_bin, 2, 0, 0},
        {"US BIN with one byte changed", &changed, 2, 1, 0},
        {"edition 3", &d.us_bin, 3, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        VeskarV1Track02SpawnSource s;
        // Filled with 0xAB so that the zeros expected after a refusal prove the decode cleared the
        // struct.
        std::memset(&s, 0xAB, sizeof s);
        EXPECT_EQ(veskar_track02_decode_spawn_source(bytes_of(*c.image), c.image->size(), c.edition, c.raw, &s),
                  c.result);
        if (!c.result) {
            EXPECT_EQ(s.valid, 0u);
            EXPECT_EQ(s.pointers[0][0], 0);
            continue;
        }
        EXPECT_EQ(s.edition, (uint32_t)c.edition);
        EXPECT_EQ(s.raw, (uint32_t)c.raw);
        // The offset depends on the image form and, for raw images, on the edition. The one ISO
        // row that succeeds is the US one, so a single value serves there.
        EXPECT_EQ(s.pointer_table_offset, c.raw ? (c.edition == 2 ? 2572312u : 2570264u) : 2111512u);
        EXPECT_EQ(s.pointers[4][2], 336);
        EXPECT_EQ(s.zones[0].words[0], 47);
        EXPECT_EQ(s.zones[4].bytes[2], 18);
        int32_t zone = -1;
        // Pointer 5 of the disc's table has no zone and pointer 3 links to zone 3, the same
        // pattern as the hand-made table above.
        EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, 5, &zone), 0);
        EXPECT_EQ(zone, VESKAR_SPAWN_ZONE_NONE);
        EXPECT_EQ(veskar_v1_track02_spawn_zone_index_for_pointer(&s, 3, &zone), 1);
        EXPECT_EQ(zone, 3);
    }
}

TEST(VeskarSpawnSource, ConsumerRegionBindsByItsHashOnTheRawImages) {
    Catalogue catalogue;
    const vk::Disc &d = vk::disc();
    // This call takes no raw flag. The US ISO is refused under its own edition 2, while both BIN
    // images bind under theirs.
    const struct {
        const std::string *image;
        int edition, result;
    } cases[] = {{&d.us_bin, 2, 1}, {&d.jp_bin, 1, 1}, {&d.us_bin, 1, 0}, {&d.us_stream, 2, 0}, {&d.jp_bin, 3, 0}};
    for (const auto &c : cases) {
        // Uninitialised on purpose of the check below: valid has to be written on refusal as well
        // as on success.
        VeskarV1Track02SpawnBinding b;
        EXPECT_EQ(veskar_v1_track02_bind_spawn_consumer_source(bytes_of(*c.image), c.image->size(), c.edition, &b),
                  c.result)
            << c.edition;
        EXPECT_EQ(b.valid, (uint32_t)c.result);
        if (c.result) {
            EXPECT_EQ(b.hash, c.edition == 2 ? 0xEB241D19u : 0x7DC1E453u);
        }
    }
    // Starts at 7 and 9 so the zeros below show that a refused computation clears its output.
    VeskarV1Track02SpawnStats stats{7, 9};
    EXPECT_EQ(veskar_v1_track02_compute_spawn_stats(0, 3, &stats), 0);
    EXPECT_EQ(stats.hit_points, 0u);
    EXPECT_EQ(stats.value, 0u);
}
