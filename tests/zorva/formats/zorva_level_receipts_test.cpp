// The receipts over the synthetic LEV01.DGN's placed objects in each of
// their forms, the structure-3 copies, the transform table and the mesh
// semantic hand-off.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/byte_builders.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_level_receipts.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Loads the synthetic level and asks the receipt functions for summaries of it, checking their
// counts, packed values and readiness marks. The plain receipts work from the loaded level alone;
// the transform table receipt also takes the file bytes and compares them with what was loaded. A
// return of 0 from the plain receipts says that the output was written, not that the level
// qualified, so the marks inside must be read.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Where the level's block starts in the file; the table offsets used below count from here.
constexpr size_t k_block = 2048;

std::unique_ptr<ZorvaLevel> load(const std::string &b) {
    auto level = std::make_unique<ZorvaLevel>();
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed load
    // the level is still handed back, and the tests go on with it.
    EXPECT_EQ(zorva_v1_level_load(level.get(), u8(b), b.size(), 1), 0);
    return level;
}

TEST(ZorvaLevelReceipts, FormsOverTheSyntheticLevel) {
    auto level = load(gktest::zorva_disc_file("LEV01.DGN"));
    ZorvaLevelWallPayloadReceipt wall;
    ASSERT_EQ(zorva_v1_level_structure1f_wall_payload_selector_receipt(level.get(), &wall), 0);
    // The two candidates are accounted for by one decoration and one sensor.
    EXPECT_EQ(wall.candidates, 2);
    EXPECT_EQ(wall.admitted_decorations, 1);
    EXPECT_EQ(wall.admitted_sensors, 1);
    EXPECT_TRUE(wall.ready);

    ZorvaLevelTripleReceipt t;
    ASSERT_EQ(zorva_v1_level_structure1f_wall_sensor_destination_receipt(level.get(), &t), 0);
    EXPECT_EQ(t.admitted, 1);
    EXPECT_EQ(t.other, 1);
    EXPECT_EQ(t.largest[2], 3);
    ASSERT_EQ(zorva_v1_level_structure1f_floor_decoration_control_extent_receipt(level.get(), &t),
              0);
    EXPECT_EQ(t.candidates, 1);
    EXPECT_TRUE(t.ready);
    ZorvaLevelTupleReceipt tuple;
    ASSERT_EQ(zorva_v1_level_structure1f_wall_sensor_control_destination_tuple_receipt(level.get(),
                                                                                       &tuple),
              0);
    // Three destination bytes are packed with the first on top, so comparing packed values orders
    // them by the first byte, then the second, then the third. The mask leaves the top byte
    // untested.
    EXPECT_EQ(tuple.largest & 0xFFFFFF, (uint32_t)level->objects[5].destination[0] << 16 |
                                            level->objects[5].destination[1] << 8 |
                                            level->objects[5].destination[2]);
    ZorvaLevelOffsetPairReceipt offsets;
    ASSERT_EQ(zorva_v1_level_structure1f_offset_pair_receipt(level.get(), &offsets), 0);
    EXPECT_EQ(offsets.candidates, 3);
    EXPECT_EQ(offsets.both_zero + offsets.other, 3);
    ZorvaLevelItemPairReceipt items;
    ASSERT_EQ(zorva_v1_level_structure1f_item_location_pair_receipt(level.get(), &items), 0);
    EXPECT_EQ(items.distinct, 1);
    EXPECT_TRUE(items.ready);
    ZorvaLevelSelectorReceipt s;
    ASSERT_EQ(zorva_v1_level_structure1f_item_coordinate_pair_receipt(level.get(), &s), 0);
    // The same kind of packing for two coordinates: x = 3, y = 5 would give 0x0305.
    EXPECT_EQ(s.largest, (uint32_t)(level->objects[0].x << 8 | level->objects[0].y));

    ZorvaLevelStructure3Topology topology;
    ASSERT_EQ(zorva_v1_level_structure3_face_receipt(level.get(), &topology), 0);
    // Compares whole structs, padding included, so the receipt has to be a plain copy of the
    // level's own record and not a field-by-field rebuild.
    EXPECT_EQ(std::memcmp(&topology, &level->structure3_topology, sizeof topology), 0);
    ZorvaLevelStructure3Census census;
    // A missing level is no error: the call returns 0 and gives an empty census. A missing output
    // is, as the next call shows with -1.
    ASSERT_EQ(zorva_v1_level_structure3_payload_receipt(nullptr, &census), 0);
    EXPECT_EQ(census.census_done, 0);
    EXPECT_EQ(zorva_v1_level_structure3_edge_receipt(level.get(), nullptr), -1);

    ZorvaLevelMeshSemanticHandoff m;
    ASSERT_EQ(zorva_v1_level_structure3_mesh_semantic_handoff_receipt(level.get(), &m), 0);
    EXPECT_EQ(m.ready, 1);
    EXPECT_EQ(m.total_faces, 4);
    EXPECT_EQ(m.constant, 1);
}

TEST(ZorvaLevelReceipts, TransformTable) {
    const std::string &b = gktest::zorva_disc_file("LEV01.DGN");
    auto level = load(b);
    ZorvaLevelTransformTableReceipt r;
    ASSERT_EQ(zorva_v1_level_structure1a_transform_table_receipt(level.get(), u8(b), b.size(), &r),
              1);
    // The table starts at 2048 + 56 = 2104 and holds three records of 24 bytes, hence the 72.
    EXPECT_EQ(r.table_file_offset, (int32_t)k_block + 56);
    EXPECT_EQ(r.model_count, 3);
    EXPECT_EQ(r.table_bytes, 72);
    EXPECT_EQ(r.table_fingerprint, zorva_v1_fnv1a64(u8(b) + k_block + 56, 72));
    // One selector byte per model, fingerprinted in model order.
    const uint8_t selectors[3] = {0, 1, 2};
    EXPECT_EQ(r.selector_fingerprint, zorva_v1_fnv1a64(selectors, 3));
    EXPECT_TRUE(r.relation.ready && r.transform_selector.ready);
    // A model record that differs from the loaded one: not valid.
    std::string changed = b;
    // One bit in the third byte of the second model's record. The level is not loaded again, so it
    // still holds the old record and the comparison fails.
    changed[k_block + 56 + 24 + 2] ^= 1;
    EXPECT_EQ(zorva_v1_level_structure1a_transform_table_receipt(level.get(), u8(changed),
                                                                 changed.size(), &r),
              0);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.constant, 1);
}

// A floor item at x = 64 fails the coordinate check: the spatial and
// boundary receipts are zeroed and the floor members' source is not ready.
TEST(ZorvaLevelReceipts, CoordinateCheckFailed) {
    std::string b = gktest::zorva_disc_file("LEV01.DGN");
    // The block stores the object list's offset as a big-endian word at 0x34, counted from the
    // block's start.
    const size_t objects = k_block + gktest::get_be32(b, k_block + 0x34);
    // Objects are 16 bytes apart, so this is the x byte of the second one.
    b[objects + 16 + 1] = 64;
    auto level = load(b);
    // The load accepts the level and merely records the failed check. Without that record the
    // expectations below would have no ground.
    ASSERT_EQ(level->geometry.structure1f_coordinate_check, 0u);
    ZorvaLevelSpatialReceipt sp;
    ZorvaLevelBoundaryReceipt bo;
    ASSERT_EQ(zorva_v1_level_structure1f_spatial_receipt(level.get(), &sp), 0);
    ASSERT_EQ(zorva_v1_level_structure1a_boundary_receipt(level.get(), &bo), 0);
    EXPECT_EQ(sp.object_count, 0);
    EXPECT_EQ(bo.wall_objects, 0);
    ZorvaLevelSelectorReceipt s;
    // The call succeeds although its source is not ready; nothing is admitted, and the marks carry
    // the refusal.
    ASSERT_EQ(zorva_v1_level_structure1f_floor_sensor_control_selector_receipt(level.get(), &s), 0);
    EXPECT_EQ(s.source_ready, 0);
    EXPECT_EQ(s.admitted, 0);
    EXPECT_EQ(s.ready, 0);
}

}  // namespace
