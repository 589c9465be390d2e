// The world's runtime media: surfaces of one disc, the identity, the loader
// record and the level-bank selection with its generation.
#include "veskar/world/veskar_v1_runtime_media.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const char *kUs = "f23601102138f87c33025877767ebf76";     // variant 2
const char *kOther = "ceb02343868f80cec899e9b239aff2da";  // another known image

class VeskarRuntimeMedia : public ::testing::Test {
protected:
    void SetUp() override { veskar_v1_world_init_runtime(world.get()); }
    // Sends one surface whose numbers follow from its kind: the bit is 1 << (kind - 1) and the
    // value before the map is 64 * kind, so kind 3 sends 4 and 192. The map length is worked out
    // from the given width and height, so a refused size is not owed to a length that disagrees
    // with it.
    int surface(int kind, const char *md5 = kUs, uint16_t width = 4, uint16_t height = 2) {
        return veskar_v1_world_runtime_media_set_surface(world.get(), kind, md5, 1 << (kind - 1), width, height, 100,
                                                         200, pixels.data(), pixels.data(), pixels.data(),
                                                         64 * kind, map.data(), size_t(width) * height);
    }
    std::unique_ptr<VeskarV1World> world = std::make_unique<VeskarV1World>();
    std::vector<uint8_t> pixels = std::vector<uint8_t>(256, 7);
    std::vector<uint8_t> map = std::vector<uint8_t>(2048, 3);
};

}  // namespace

TEST_F(VeskarRuntimeMedia, SurfacesOfOneDiscMakeItReady) {
    ASSERT_EQ(surface(1), 1);
    EXPECT_EQ(surface(2, kOther), 0) << "another disc's surface";
    EXPECT_EQ(surface(2, "0123456789abcdef0123456789abcdef"), 0) << "an unknown image";
    EXPECT_EQ(surface(2, kUs, 0), 0);
    EXPECT_EQ(surface(2, kUs, 4, 9), 0);
    EXPECT_EQ(surface(5), 0);
    // Only kind 1 has been taken by now; the five refused calls must leave no trace that counts
    // towards the four surfaces.
    EXPECT_EQ(world->runtime_media.ready, 0u);
    for (int kind = 2; kind <= 4; ++kind) ASSERT_EQ(surface(kind), 1) << kind;
    const VeskarV1RuntimeMedia &m = world->runtime_media;
    EXPECT_EQ(m.ready, 1u);
    EXPECT_EQ(m.surface_mask, 15u);
    // Each surface adds its bit plus its 64 * kind value, and the sums are XORed: 65 ^ 130 ^ 196 ^
    // 264 = 271. XOR makes the result independent of the order in which surfaces arrive.
    EXPECT_EQ(m.surface_check, (1u + 64) ^ (2u + 128) ^ (4u + 192) ^ (8u + 256));
    // Index 7 is the last of the 4 x 2 = 8 cells. The source buffer holds 3 beyond that as well,
    // so the zero at index 8 shows that the copy stops at the given length.
    EXPECT_EQ(m.surfaces[1].map[7], 3);
    EXPECT_EQ(m.surfaces[1].map[8], 0) << "the rest of the map is zero";

    // Surfaces are stored at index kind - 1, and the answer points into the world itself. At level
    // 0 the last argument chooses between kind 4 and kind 3; level 3 gets kind 2.
    EXPECT_EQ(veskar_v1_world_runtime_media_for_level(world.get(), 0, 1), &m.surfaces[3]);
    EXPECT_EQ(veskar_v1_world_runtime_media_for_level(world.get(), 0, 0), &m.surfaces[2]);
    EXPECT_EQ(veskar_v1_world_runtime_media_for_level(world.get(), 3, 0), &m.surfaces[1]);
    EXPECT_EQ(veskar_v1_world_runtime_media_for_level(world.get(), -1, 0), nullptr);
}

TEST_F(VeskarRuntimeMedia, BankSelectionNeedsTheIdentityOfTheSurfacesDisc) {
    for (int kind = 1; kind <= 4; ++kind) ASSERT_EQ(surface(kind), 1);
    EXPECT_EQ(veskar_v1_world_runtime_media_select_level_bank(world.get(), 2, 1, 0), 0) << "no identity";
    VeskarV1RuntimeIdentity identity{1, 5, 9, 0xABCD};
    // An identity of a variant other than the surfaces' disc is still accepted here; the two are
    // compared when a bank is selected.
    ASSERT_EQ(veskar_v1_world_runtime_media_set_identity(world.get(), &identity), 1);
    EXPECT_EQ(veskar_v1_world_runtime_media_select_level_bank(world.get(), 2, 1, 0), 0) << "identity of variant 5";
    identity.variant = 2;
    ASSERT_EQ(veskar_v1_world_runtime_media_set_identity(world.get(), &identity), 1);
    identity.word = 0;
    EXPECT_EQ(veskar_v1_world_runtime_media_set_identity(world.get(), &identity), 0);

    const struct {
        // The route bit equals the bit of a surface: kind 2 at level 0 gives 4, which the fixture
        // sent for surface kind 3, and at level 3 it gives 2, sent for surface kind 2.
        int kind, level, route_bit;
    } cases[] = {{2, 0, 4}, {2, 3, 2}, {1, 5, 8}, {3, 0, 2}};
    for (const auto &c : cases) {
        // Read again in each pass, because every successful selection raises the generation by one
        // and stamps the bank with the new value.
        const uint64_t before = world->runtime_media.generation;
        ASSERT_EQ(veskar_v1_world_runtime_media_select_level_bank(world.get(), c.kind, 1, c.level), 1);
        const VeskarV1SelectedBank &b = world->runtime_media.selected_bank;
        EXPECT_EQ(b.route_bit, c.route_bit) << c.kind << " at " << c.level;
        EXPECT_EQ(b.identity_value, 0xABCDu);
        EXPECT_EQ(b.generation, before + 1);
    }
    EXPECT_EQ(veskar_v1_world_runtime_media_select_level_bank(world.get(), 4, 1, 0), 0);
    EXPECT_EQ(veskar_v1_world_runtime_media_select_level_bank(world.get(), 2, 8, 0), 0);
    veskar_v1_world_runtime_media_invalidate_cache(world.get());
    EXPECT_EQ(world->runtime_media.selected_bank.present, 0u);
    veskar_v1_world_reset_for_dungeon(world.get(), 2);
    EXPECT_EQ(world->runtime_media.ready, 1u) << "a dungeon reset keeps the surfaces";
}

TEST_F(VeskarRuntimeMedia, TheLoaderRecordMustBeConsistent) {
    // A raw CD sector is 2352 bytes, and in mode 1 its user data follows 16 bytes of sync and
    // header. This is therefore the start of user data in sector 40, at 94096.
    const uint64_t source = 2352 * 40 + 16;
    // The numbers have to fit together: the envelope at 100 with length 200 ends at 300, where the
    // consumer begins, and 300 + 700 = 1000 ends exactly with the payload.
    EXPECT_EQ(veskar_v1_world_runtime_media_set_loader_record(world.get(), kUs, 1, 2, source, 1000, 3, 100, 200, 4,
                                                              300, 700, 5),
              1);
    EXPECT_EQ(world->runtime_media.loader_valid, 1u);
    // Each row breaks one rule. The 301 row also shortens the length to 600, so it ends at 901,
    // inside the payload, and only its start is wrong.
    const struct {
        const char *what;
        uint64_t source, consumer_offset, consumer_length;
        int32_t fact_e;
    } refusals[] = {{"a source not at user data", source - 16, 300, 700, 5},
                    {"a consumer not after the envelope", source, 301, 600, 5},
                    {"a consumer past the payload", source, 300, 701, 5},
                    {"a zero fact", source, 300, 700, 0}};
    for (const auto &r : refusals) {
        EXPECT_EQ(veskar_v1_world_runtime_media_set_loader_record(world.get(), kUs, 1, 2, r.source, 1000, 3, 100, 200,
                                                                  4, r.consumer_offset, r.consumer_length, r.fact_e),
                  0)
            << r.what;
    }
}
