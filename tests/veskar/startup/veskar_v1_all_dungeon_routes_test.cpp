// The all-dungeon route capture on the synthetic disc: one call covers
// dungeon 1 only, and refuses bytes that are not what their MD5 names or a
// media receipt that is not complete.
#include "veskar/startup/veskar_v1_all_dungeon_routes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02_route_receipts.h"

namespace vk = gktest::veskar;

TEST(VeskarAllDungeonRoutes, OneCaptureCoversDungeonOneOnly) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &d = vk::disc();
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(d.us_bin.data());
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    auto media = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_capture_track02_state_receipt(bytes, d.us_bin.size(), md5, media.get());
    auto r = std::make_unique<VeskarV1AllDungeonRouteReceipt>();
    ASSERT_EQ(veskar_v1_startup_runtime_capture_all_dungeon_routes(bytes, d.us_bin.size(), md5, media.get(), r.get()),
              1);
    EXPECT_EQ(r->captured, 1);
    EXPECT_EQ(r->dungeon_count, 1);
    EXPECT_EQ(r->dungeon_mask, 1u);
    EXPECT_EQ(r->complete, 0);
    EXPECT_EQ(r->all_semantic, 0);
    EXPECT_EQ(r->all_objects, 0);
    // Both route summaries, with the anchors that tie them to the disc: the
    // start-up level bound 43,090 bytes before the first table (32 x 27),
    // and bank 0's first object window.
    EXPECT_EQ(r->object_table.captured, 1);
    EXPECT_EQ(r->level.captured, 1);
    EXPECT_EQ(r->level.counts[0], 3);
    EXPECT_GE(r->level.counts[1], 1);
    EXPECT_EQ(r->level.level_count, 1);
    EXPECT_EQ(r->level.evidence, 0x17u);
    const VeskarV1LevelRouteAnchor &a = r->level.anchor;
    EXPECT_EQ(a.route_count, 1u);
    EXPECT_EQ(a.route_found, 1u);
    EXPECT_EQ(a.route[0], vk::kUsBinDescriptorAnchors[0]);
    EXPECT_EQ(a.route[1], vk::kUsBinDescriptorAnchors[0] - 43090);
    EXPECT_EQ(a.handoff[1], a.route[1]);
    EXPECT_EQ(a.level_width, 32u);
    EXPECT_EQ(a.level_height, 27u);
    EXPECT_EQ(a.handoff_packed_size, 27u << 16 | 32u);
    EXPECT_EQ(a.handoff_word, 0x0026u);
    auto objects = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
    ASSERT_EQ(veskar_v1_track02_capture_object_table_route_receipt(bytes, d.us_bin.size(), md5, objects.get()), 1);
    auto levels = std::make_unique<VeskarV1Track02LevelRouteReceipt>();
    ASSERT_EQ(veskar_v1_track02_capture_level_route_receipt(bytes, d.us_bin.size(), md5, levels.get()), 1);
    EXPECT_EQ(r->object_table.counts[0], (int32_t)objects->banks_bound);
    EXPECT_EQ(r->object_table.counts[1], (int32_t)objects->object_windows);
    EXPECT_NE(r->object_table.anchor.offset, 0u);
    EXPECT_EQ(r->object_table.anchor.offset, objects->first[0].start);
    EXPECT_EQ(r->object_table.anchor.span, objects->first[0].length);
    EXPECT_EQ(r->object_table.anchor.digest, objects->first[0].hash);
    EXPECT_EQ(a.window_offset, levels->first[0].start);
    EXPECT_EQ(a.window_digest, levels->first[0].hash);
    EXPECT_EQ(r->object_table_digest, objects->hash);
    EXPECT_EQ(r->level_digest, levels->hash);
    EXPECT_EQ(r->route_flags, objects->role_mask | levels->evidence);
    // The disc's object route carries no placement facts: no dungeon's
    // objects count as routed.
    EXPECT_EQ(r->object_route_count, 0);
    EXPECT_EQ(r->object_route_mask, 0u);
    EXPECT_EQ(r->selected_bank.dungeon, 1);
    EXPECT_NE(r->combined_digest, 0u);
    auto again = std::make_unique<VeskarV1AllDungeonRouteReceipt>();
    veskar_v1_startup_runtime_capture_all_dungeon_routes(bytes, d.us_bin.size(), md5, media.get(), again.get());
    EXPECT_EQ(again->combined_digest, r->combined_digest);
    EXPECT_EQ(again->object_digest, r->object_digest);

    // Bytes that are not the named image, and a receipt that is not
    // complete, capture nothing.
    std::string damaged = d.us_bin;
    damaged[1000] ^= 1;
    EXPECT_EQ(veskar_v1_startup_runtime_capture_all_dungeon_routes(reinterpret_cast<const uint8_t *>(damaged.data()),
                                                                   damaged.size(), md5, media.get(), r.get()),
              0);
    EXPECT_EQ(r->captured, 0);
    // A refusal leaves the receipt as its init leaves one: all zero.
    auto zero = std::make_unique<VeskarV1AllDungeonRouteReceipt>();
    std::memset(static_cast<void *>(zero.get()), 0xA5, sizeof *zero);
    veskar_v1_startup_all_dungeon_route_receipt_init(zero.get());
    EXPECT_EQ(std::memcmp(zero.get(), r.get(), sizeof *zero), 0);
    EXPECT_EQ(zero->selected_bank.generation, 0u);
    veskar_v1_startup_all_dungeon_route_receipt_init(nullptr);
    auto empty = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_state_receipt_init(empty.get());
    EXPECT_EQ(veskar_v1_startup_runtime_capture_all_dungeon_routes(bytes, d.us_bin.size(), md5, empty.get(), r.get()),
              0);
    EXPECT_EQ(r->dungeon_count, 0);
}
