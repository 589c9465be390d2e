// The level record: the synthetic LEV01.DGN's planes, objects, models,
// sequences, texture directory and structure-3 receipts, the square
// queries, and the load's edge cases on copies of the file with one field
// changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "shared/core/gk_fnv.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/formats/zorva_vdp1.h"

namespace {

// The pointer borrows the string's buffer, so the string has to outlive the call that uses it and
// must not be resized in between.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The grid starts at byte 2176 (2048 + 56 + 72). The constant is fixed by hand, so a change to
// what the synthetic file puts before the grid has to be carried over here, or the cases below
// would patch the wrong bytes.
constexpr size_t k_grid = 2048 + 56 + 3 * 24;  // the synthetic grid's file offset
// Squares are 8 bytes each and stored row by row, 64 to a row. Square (63, 5) is number 5 * 64 +
// 63 = 383, so it starts 3064 bytes into the grid, at file offset 5240. The arguments are not
// range checked.
size_t square_at(int x, int y) { return k_grid + 8 * (size_t)(y * 64 + x); }

// Loads on the heap and hands the record back even when the load is expected to fail, so that a
// case can look at what a refused load left behind. The check is an EXPECT because gtest's ASSERT
// macros only compile in functions that return void.
std::unique_ptr<ZorvaLevel> load(const std::string &b, int expected = 0) {
    auto level = std::make_unique<ZorvaLevel>();
    EXPECT_EQ(zorva_v1_level_load(level.get(), u8(b), b.size(), 1), expected);
    return level;
}

// Checks the receipts from the squares outward to the meshes. Most of the expected counts can be
// worked out by hand from the three small meshes, so a change to the synthetic file's objects,
// textures or meshes means working these numbers out again.
TEST(ZorvaLevel, SyntheticLevelOne) {
    const std::string &b = gktest::zorva_disc_file("LEV01.DGN");
    const auto &synthetic = gktest::zorva_synthetic_level1();
    auto level = load(b);
    EXPECT_EQ(level->width, 64);
    EXPECT_TRUE(level->grid_loaded && level->geometry.grid_ready);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The drawn map may be smaller than 64x64. Squares beyond its rows or columns are
            // expected to be walls, the same as a drawn '#'.
            const char c = y < (int)synthetic.rows.size() && x < (int)synthetic.rows[y].size()
                               ? synthetic.rows[y][x]
                               : '#';
            // A wall reads as kind 0, the door as 8, and every other map character as 1, including
            // whatever marks the start.
            const int kind = c == '#' ? 0 : c == 'D' ? 8 : 1;
            // ASSERT stops at the first wrong square; with EXPECT a shifted grid could print
            // thousands of failures.
            ASSERT_EQ(zorva_v1_level_get_square(level.get(), x, y), kind) << x << "," << y;
            // The origin stays at the start square while the target runs over the whole grid. The
            // answer therefore depends on the target's kind and not on its distance: a far floor
            // square is allowed just like a neighbouring one.
            ASSERT_EQ(zorva_v1_level_move_allowed(level.get(), synthetic.start_x, synthetic.start_y,
                                                  x, y),
                      kind != 0)
                << x << "," << y;
        }
    }
    const int sx = synthetic.start_x, sy = synthetic.start_y;
    // The value 4095 stands for no reference. It comes back for a square inside the grid as well
    // as for x = -1, so a caller cannot use it to tell the two apart.
    EXPECT_EQ(zorva_v1_level_get_collision_ref(level.get(), sx, sy), 1);
    EXPECT_EQ(zorva_v1_level_get_collision_ref(level.get(), 0, 0), 4095);
    EXPECT_EQ(zorva_v1_level_get_collision_ref(level.get(), -1, 0), 4095);
    EXPECT_EQ(zorva_v1_level_get_material_ref(level.get(), sx, sy, 1, 0), 2);
    EXPECT_EQ(zorva_v1_level_get_material_ref(level.get(), sx, sy, 2, 0), 4);  // header byte 0x09
    EXPECT_EQ(zorva_v1_level_get_material_ref(level.get(), sx, sy, 3, 5), 0x10);  // side 1
    // Row 64 is the first one below the grid. Here the answer for outside is -1, unlike the 4095
    // of the collision query.
    EXPECT_EQ(zorva_v1_level_get_material_ref(level.get(), sx, 64, 1, 0), -1);
    // Column 64 is the first outside the grid, and a move to it is refused even though the origin
    // is a valid floor square.
    EXPECT_EQ(zorva_v1_level_move_allowed(level.get(), sx, sy, 64, sy), 0);

    EXPECT_EQ(level->model_count, 3);
    EXPECT_TRUE(level->models_copied);
    EXPECT_EQ(level->models[2][1], 2);
    ASSERT_EQ(level->object_count, 6);
    // The file holds one object of each family, stored in family order. That is why the checks
    // below can use the array index as the family number.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(level->objects[k].family, k);
    EXPECT_EQ(level->objects[0].payload, 5);  // item definition 5
    EXPECT_EQ(level->objects[0].x, sx + 1);
    EXPECT_EQ(level->objects[0].record_size, 8);
    // Objects 0 and 1 come from different records, so equal fingerprints would mean that the hash
    // covers the wrong bytes.
    EXPECT_NE(level->objects[0].record_fingerprint, level->objects[1].record_fingerprint);
    EXPECT_EQ(level->objects[5].destination[2], 3);
    // The door square owns structure-1a record 1, which the three wall
    // objects name.
    int door_x = -1, door_y = -1;
    // Finds the door from the drawn map instead of fixed numbers, so the owner check below follows
    // the map if it is redrawn.
    for (int y = 0; y < (int)synthetic.rows.size(); ++y) {
        const size_t x = synthetic.rows[y].find('D');
        if (x != std::string::npos) door_x = (int)x, door_y = y;
    }
    // These objects hold no owner square of their own in this check: owner, model and transform
    // are compared with the door square, which is found through the shared structure-1a record.
    for (int k = 3; k < 6; ++k) {
        const ZorvaLevelObject &o = level->objects[k];
        EXPECT_TRUE(o.relation_resolved) << k;
        EXPECT_EQ(o.owner_x, door_x);
        EXPECT_EQ(o.owner_y, door_y);
        EXPECT_EQ(o.model, 1);
        EXPECT_EQ(o.transform_selector, 1);
    }
    EXPECT_EQ(level->objects[4].face_selector, 1);

    ASSERT_EQ(level->sequence_count, 1);
    const ZorvaLevelSequence &q = level->sequences[0];
    EXPECT_EQ(q.first_frame_code, 332);
    EXPECT_TRUE(q.texture_bound);
    // Four words are scanned, of which two are frames and one is a jump, leaving one that is
    // neither. Both frames bind to textures, and sequences_bound depends on that.
    EXPECT_EQ(q.words_scanned, 4);
    EXPECT_EQ(q.frame_words, 2);
    EXPECT_EQ(q.jump_words, 1);
    EXPECT_EQ(q.frames_bound, 2);
    EXPECT_TRUE(level->sequences_bound);
    EXPECT_EQ(level->animated_squares, 1);
    EXPECT_EQ(level->animated_squares_with_sequence, 1);

    const ZorvaLevelTextureDirectoryReceipt &t = level->texture_directory;
    EXPECT_EQ(t.texture_count, 3);
    // Three records end at the terminator at byte 60, which makes 20 bytes per record.
    EXPECT_EQ(t.terminator_offset, 60);
    // There are more references than textures, 4 against 3, so a reference is not simply one per
    // texture record. All four are different.
    EXPECT_EQ(t.references, 4);
    EXPECT_EQ(t.distinct_references, 4);
    EXPECT_TRUE(t.envelope_checked && t.envelope_bounded && t.texture_spans_inside);
    EXPECT_EQ(zorva_v1_level_structure2_source_envelope_valid(level.get()), 1);
    EXPECT_EQ(level->textures[1].encoding, 40);

    const ZorvaLevelStructure3Census &c = level->structure3_census;
    EXPECT_TRUE(c.census_done);
    // Every byte of the structure falls in exactly one of the two counts, so their sum has to be
    // the full capacity, padding included.
    EXPECT_EQ(c.zero_bytes + c.nonzero_bytes, c.capacity);
    // The count is a big-endian 32-bit word holding 3, stored as 00 00 00 03. The first byte that
    // is not zero is therefore at offset 3.
    EXPECT_EQ(c.first_nonzero, 3);  // the count word's low byte
    EXPECT_EQ(c.first_nonempty_sector, 0);
    EXPECT_TRUE(level->structure3_directory.directory_valid);
    EXPECT_EQ(level->structure3_directory.entry_count, 3);
    const ZorvaLevelStructure3EntryHeaders &h = level->structure3_entry_headers;
    EXPECT_TRUE(h.headers_ready && h.all_headers_valid);
    // The meshes have 4, 4 and 3 vertices, 11 in all, and 1, 2 and 1 faces, 4 in all.
    EXPECT_EQ(h.total_vertices, 11);
    EXPECT_EQ(h.total_faces, 4);
    EXPECT_EQ(h.kind_zero, 1);
    EXPECT_EQ(h.kind_256, 1);
    EXPECT_EQ(h.kind_other, 1);
    EXPECT_EQ(level->face_counts[0], 1);
    EXPECT_EQ(level->face_counts[1], 2);
    EXPECT_EQ(level->face_counts[2], 1);

    // Three meshes: a floor quad, a wall quad drawn from both sides, and a
    // triangle.
    const ZorvaLevelStructure3Topology &top = level->structure3_topology;
    EXPECT_TRUE(top.topology_ready);
    EXPECT_EQ(top.triangles, 1);
    EXPECT_EQ(top.quadrilaterals, 3);
    // Corners are counted per face, not per vertex: three quads give 12 and the triangle 3. The
    // triangle's repeated fourth index is not counted, neither here nor as a repeated corner.
    EXPECT_EQ(top.vertex_references, 15);
    EXPECT_EQ(top.repeated_corners, 0);
    // The array is indexed by the number of distinct corners less one, so slot 3 holds the faces
    // with four different corners, which are the three quads.
    EXPECT_EQ(top.faces_by_distinct[3], 3);
    EXPECT_EQ(top.referenced_vertices, 11);
    // No vertex is shared between meshes, so three connected meshes give three components, one for
    // each entry.
    EXPECT_EQ(top.components, 3);
    EXPECT_EQ(top.entries_one_component, 3);
    // Pairs are taken between all corners of a face, diagonals included: 4 * 3 / 2 = 6 for a quad
    // and 3 for the triangle, 21 in all. Both sides of the wall use the same four vertices, so its
    // 6 pairs come up twice and only 15 are distinct.
    EXPECT_EQ(top.vertex_pairs, 3 * 6 + 3);
    EXPECT_EQ(top.distinct_pairs, 6 + 6 + 3);
    EXPECT_EQ(top.pairs_more_than_once, 6);  // the two-sided wall's
    EXPECT_EQ(top.largest_pair_multiplicity, 2);
    EXPECT_EQ(top.textured_faces, 4);
    EXPECT_EQ(top.kind8_faces, 1);
    const ZorvaLevelStructure3Edges &edges = level->structure3_edges;
    EXPECT_TRUE(edges.all_collected && edges.classes_consistent);
    // Edges run around the outline only, without diagonals: 3 * 4 + 3 = 15. The floor's 4 and the
    // triangle's 3 are used once, the wall's 4 twice, so 7 + 4 = 11 are distinct and 7 + 2 * 4
    // gives the 15 again.
    EXPECT_EQ(edges.edges_collected, 15);
    EXPECT_EQ(edges.distinct_edges, 11);
    EXPECT_EQ(edges.used_once, 7);
    EXPECT_EQ(edges.used_twice, 4);
    EXPECT_EQ(edges.degenerate_edges, 0);
    const ZorvaLevelStructure3FaceMaterials &fm = level->structure3_face_materials;
    EXPECT_TRUE(fm.all_textured_bound && fm.counts_consistent);
    // The four textured faces split into three that name a texture directly and one, of material
    // kind 8, that goes through the animation sequence.
    EXPECT_EQ(fm.static_faces, 3);
    EXPECT_EQ(fm.static_bound, 3);
    EXPECT_EQ(fm.distinct_static_textures, 3);
    EXPECT_EQ(fm.animated_faces, 1);
    EXPECT_EQ(fm.animated_bound, 1);
    const ZorvaLevelStructure3Vectors &vec = level->structure3_vectors;
    EXPECT_TRUE(vec.vectors_ready && vec.all_normals_unit);
    EXPECT_EQ(vec.vertices_scanned, 11);
    EXPECT_EQ(vec.unit_normals, 4);
    EXPECT_EQ(vec.largest_unit_deviation, 0u);
    // A quad has four edge tests and a triangle two, hence 12 + 2 = 14. All of them are expected
    // within the bound below.
    EXPECT_EQ(vec.edge_normal_tests, 1 * 2 + 3 * 4);
    EXPECT_EQ(vec.tests_within_bound, 14);  // every edge lies in its face's plane
    EXPECT_EQ(vec.zero_orientation, 0);
    // Orientation is tested twice for a quad and once for a triangle, 7 in all. Only the sum is
    // fixed, so this check does not settle which way a face turns.
    EXPECT_EQ(vec.positive_orientation + vec.negative_orientation, 1 + 3 * 2);
    EXPECT_TRUE(level->structure3_face_normal_pairs.normal_pairs_ready);
    EXPECT_EQ(level->structure3_face_normal_pairs.entries_all_unit, 3);
    const ZorvaLevelStructure3FaceGeometry &geo = level->structure3_face_geometry;
    EXPECT_TRUE(geo.geometry_ready);
    EXPECT_EQ(geo.noncollinear_faces, 4);
    // Coordinates are fixed point with 65536 for 1, so the synthetic meshes reach out to exactly
    // one unit.
    EXPECT_EQ(geo.largest_abs_coordinate, 65536);
    const ZorvaLevelStructure3FaceEdges &fe = level->structure3_face_edges;
    EXPECT_TRUE(fe.ready);
    // These totals have to agree with the edge receipt checked above. This receipt also keeps the
    // direction of each edge, which the next counts depend on.
    EXPECT_EQ(fe.directed_edges, 15);
    EXPECT_EQ(fe.distinct_edges, 11);
    EXPECT_EQ(fe.used_twice, 4);
    EXPECT_EQ(fe.twice_opposite, 4);  // the wall's two sides wind against each other
    const ZorvaLevelStructure3FaceNormalGeometry &ng = level->structure3_face_normal_geometry;
    EXPECT_TRUE(ng.normal_geometry_ready);
    EXPECT_EQ(ng.on_plane_faces, 4);
    // Corners are counted once per face, so the wall's four vertices count for both of its sides:
    // 15 and not the 11 distinct vertices.
    EXPECT_EQ(ng.vertices_on_plane, 15);
    // Every face has a winding that either agrees with its normal or opposes it. The sum leaves
    // the sign open, and the zero count below rules out faces without area.
    EXPECT_EQ(ng.winding_positive + ng.winding_negative, 4);
    EXPECT_EQ(ng.winding_zero, 0);
}

// The compare helpers take pointers and return -1, 0 or 1, the form that sorting routines expect.
TEST(ZorvaLevel, SharedHelpers) {
    // FNV-1a 32 of twelve bytes, and nothing read past them.
    const uint8_t key[13] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'X'};
    // The thirteenth byte is there to catch a read too far: hashing the 'X' as well would give a
    // different value from the shared twelve-byte hash.
    uint32_t expected = gk_fnv1a32(key, 12);
    EXPECT_EQ(fnv1a32(key), expected);
    // Null gives 0 and not the FNV starting value, which is what hashing no bytes would give.
    EXPECT_EQ(fnv1a32(nullptr), 0u);
    const uint32_t small = 1, big = 0xFFFFFFFFu;
    EXPECT_EQ(zorva_v1_compare_u32(&small, &big), -1);  // unsigned, not signed
    EXPECT_EQ(zorva_v1_compare_u32(&big, &small), 1);
    EXPECT_EQ(zorva_v1_compare_u32(&big, &big), 0);
    // The second value has its top bit set. Compared as signed numbers it would be negative and
    // sort before the first, so the expected -1 only holds for an unsigned compare.
    const uint64_t a = 1ull << 32, b = (1ull << 63) | 1;
    EXPECT_EQ(zorva_v1_compare_u64(&a, &b), -1);
    EXPECT_EQ(zorva_v1_dgn_structure3_edge_compare(&b, &a), 1);
    EXPECT_EQ(zorva_v1_dgn_structure3_edge_compare(&a, &a), 0);
}

TEST(ZorvaLevel, NoncollinearFaceTest) {
    // Vertices: origin, (1,0,0), (2,0,0), (0,1,0), and one far out at the
    // coordinate limits, whose differences need 33 bits.
    const int32_t rows[5][3] = {
        {0, 0, 0}, {65536, 0, 0}, {131072, 0, 0}, {0, 65536, 0}, {INT32_MIN, INT32_MAX, INT32_MIN}};
    // Five vertices of three 32-bit words make 60 bytes. The function reads vertices as big-endian
    // file bytes, while the indexes are passed as ordinary 16-bit numbers.
    std::string v(60, '\0');
    for (int i = 0; i < 5; ++i) {
        for (int c = 0; c < 3; ++c) gktest::put_be32(v, 12 * i + 4 * c, (uint32_t)rows[i][c]);
    }
    // In {0, 1, 2, 3} the first three corners lie on one line and only the fourth leaves it, so a
    // test of the first triple alone would miss it. In {0, 4, 1} one component of the cross
    // product is -2^31 * 65536 = -2^47, far beyond 32 bits. Too few corners, or one vertex
    // repeated, count as collinear.
    const struct {
        std::vector<uint16_t> indexes;
        int expected;
    } cases[] = {
        {{0, 1, 2}, 0}, {{0, 1, 2, 2}, 0}, {{0, 1, 3}, 1}, {{0, 1, 2, 3}, 1},
        {{0, 1}, 0},    {{1, 1, 1}, 0},    {{0, 4, 1}, 1}, {{4, 4, 4, 4}, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(zorva_v1_structure3_face_has_noncollinear_vertices(u8(v), c.indexes.data(),
                                                                     (int)c.indexes.size()),
                  c.expected)
            << c.indexes.size() << " " << c.indexes[0] << c.indexes[1];
    }
    // Case 2 gives 1 with real vertices, so the 0 here can only come from the null pointer.
    EXPECT_EQ(
        zorva_v1_structure3_face_has_noncollinear_vertices(nullptr, cases[2].indexes.data(), 3), 0);
}

TEST(ZorvaLevel, ShortFilesAndDebugMessages) {
    const std::string &file = gktest::zorva_disc_file("LEV01.DGN");
    auto level = std::make_unique<ZorvaLevel>();
    // A marker value that shows whether a refused load has written to the record.
    level->width = 7;
    // With 63 bytes the load gives up before it touches the record. With 64 bytes, further down,
    // it gets as far as parsing the header: it then prints a message, clears the width and stores
    // the debug flag, and still returns -1.
    EXPECT_EQ(zorva_v1_level_load_with_debug(level.get(), u8(file), 63, 3, 1), -1);
    EXPECT_EQ(level->width, 7);  // untouched
    EXPECT_EQ(zorva_v1_level_load(nullptr, u8(file), file.size(), 1), -1);
    EXPECT_EQ(zorva_v1_level_load(level.get(), nullptr, 100, 1), -1);
    // gtest allows one stdout capture at a time, so each one has to be fetched with
    // GetCapturedStdout before the next begins.
    testing::internal::CaptureStdout();
    EXPECT_EQ(zorva_v1_level_load_with_debug(level.get(), u8(file), 64, 3, 1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Zorva level 3: could not parse DGN header (size=64)\n");
    EXPECT_EQ(level->width, 0);
    EXPECT_EQ(level->debug, 1);
    testing::internal::CaptureStdout();
    // The record that just failed is used again without being reset, so a load must not depend on
    // what was in it before.
    EXPECT_EQ(zorva_v1_level_load_with_debug(level.get(), u8(file), file.size(), 1, 1), 0);
    const std::string message = testing::internal::GetCapturedStdout();
    const std::string after = std::to_string(level->bytes_after_grid);
    // Payload and mesh_span both print the bytes after the grid. The test builds the text from the
    // record's own fields, so it checks the format and the match with the record, not the size
    // itself.
    EXPECT_EQ(message, "Zorva level 1: 64x64 Structure1B, payload=" + after +
                           " bytes, mesh_span=" + after + " bytes, refs=2/" +
                           std::to_string(level->geometry.squares_with_collision_ref) +
                           " [TKWeb DGN]\n");
    testing::internal::CaptureStdout();
    // The load before this one left debug at 1 in the same record. The plain load must not take
    // that over, so nothing may be printed.
    EXPECT_EQ(zorva_v1_level_load(level.get(), u8(file), file.size(), 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ZorvaLevel, SquareCases) {
    const std::string &file = gktest::zorva_disc_file("LEV01.DGN");
    const int sx = gktest::zorva_synthetic_level1().start_x,
              sy = gktest::zorva_synthetic_level1().start_y;
    {
        std::string b = file;  // collision reference 4,095 with the kind flag
        // Bit 0 of byte 1 is the kind flag. The low 12 bits of bytes 6 and 7 are the collision
        // reference, and 0F FF gives 4095, the value for none. Despite the flag the square then
        // reads as kind 0, and even a move from it to itself is refused.
        b[square_at(sx, sy) + 1] |= 1;
        b[square_at(sx, sy) + 6] = 0x0F;
        b[square_at(sx, sy) + 7] = (char)0xFF;
        auto level = load(b);
        EXPECT_EQ(zorva_v1_level_get_square(level.get(), sx, sy), 0);
        EXPECT_EQ(zorva_v1_level_move_allowed(level.get(), sx, sy, sx, sy), 0);
    }
    {
        std::string b = file;  // height 240, slope 2 beside a square of height 0x10
        b[square_at(sx, sy) + 3] = (char)240;
        // Bits 4 and 5 of byte 1 hold the slope, so 0x20 is slope 2 and 0x30 slope 3. Byte 3 is
        // the height.
        b[square_at(sx, sy) + 1] |= 0x20;
        // Assigned and not or-ed, so the kind flag of this square is cleared too. The geometry
        // query is still expected to answer for it.
        b[square_at(63, 5) + 1] = 0x20;  // slope 2 on column 63
        b[square_at(63, 5) + 3] = 9;
        b[square_at(1, 4) + 1] |= 0x30;  // slope 3: the square below is a wall of height 0
        auto level = load(b);
        ZorvaLevelCellGeometry g;
        ASSERT_EQ(zorva_v1_level_get_cell_geometry(level.get(), sx, sy, &g), 0);
        EXPECT_EQ(g.slope_kind, 2);
        // With slope 2, corners 0 and 3 keep the square's own height of 240 while corners 1 and 2
        // take the neighbour's 0x10. The raised heights add 32 in 8 bits: 0x10 becomes 0x30, and
        // 240 + 32 = 272 wraps to 16.
        const uint8_t corners[4] = {240, 0x10, 0x10, 240}, raised[4] = {16, 0x30, 0x30, 16};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(g.corner_heights[k], corners[k]) << k;
            EXPECT_EQ(g.raised_corner_heights[k], raised[k]) << k;
        }
        EXPECT_EQ(g.slot_pointer, nullptr);
        EXPECT_TRUE(g.relation_ref_valid);
        ASSERT_EQ(zorva_v1_level_get_cell_geometry(level.get(), 63, 5, &g), 0);
        // Column 63 has no square beside it to slope towards, so all four corners fall back to its
        // own height.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.corner_heights[k], 9) << k;
        ASSERT_EQ(zorva_v1_level_get_cell_geometry(level.get(), 1, 4, &g), 0);
        // Slope 3 looks at the square below instead: corner 0 keeps the square's own height and
        // corner 2 takes the wall's 0.
        EXPECT_EQ(g.corner_heights[0], 0x10);
        EXPECT_EQ(g.corner_heights[2], 0);
        EXPECT_EQ(zorva_v1_level_get_cell_geometry(level.get(), 64, 0, &g), -1);
        // The refused query still writes to the output, so the kind reads 0 and not something left
        // from the square asked before.
        EXPECT_EQ(g.square_kind, 0);
        EXPECT_EQ(zorva_v1_level_get_cell_geometry(level.get(), 0, 0, nullptr), -1);
    }
}

// Edge cases of the structures after the grid, each on a copy with one
// field changed.
TEST(ZorvaLevel, StructureCases) {
    const std::string &file = gktest::zorva_disc_file("LEV01.DGN");
    // The header stores the first sectors of structures 2 and 3 as big-endian 16-bit words, and
    // only their low bytes are read here. That works while the sector is below 256; sector 3, for
    // example, gives byte 6144.
    const size_t s2 = 2048u * ((uint8_t)file[0x15]), s3 = 2048u * ((uint8_t)file[0x1D]);
    // The functions are std::function because some of the lambdas capture s2 or s3, which a plain
    // function pointer cannot carry. The result is the load's expected return value, and check
    // runs whether or not the load succeeds.
    struct Case {
        const char *name;
        std::function<void(std::string &)> change;
        int result;
        std::function<void(const ZorvaLevel &)> check;
    };
    const std::vector<Case> cases = {
        {"structure-2 record with index 1 first",
         [s2](std::string &b) { gktest::put_be16(b, s2, 1); }, 0,
         [](const ZorvaLevel &l) {
             // Texture records have to start at index 0. With 1 in front the scan stops before the
             // first texture, and the sequence, which needs textures, is left unbound while the
             // load itself still returns 0.
             EXPECT_EQ(l.texture_directory.texture_count, 0);
             EXPECT_FALSE(l.texture_directory.directory_terminated);
             EXPECT_EQ(l.textures[0].width, 0);
             EXPECT_FALSE(l.sequences[0].texture_bound);
             EXPECT_FALSE(l.sequences_bound);
         }},
        {"structure-2 image offset odd", [s2](std::string &b) { gktest::put_be32(b, s2 + 12, 63); },
         0,
         [](const ZorvaLevel &l) {
             // One odd offset is enough to fail the envelope of the whole directory, and the
             // sequences fail with it.
             EXPECT_EQ(l.texture_directory.odd_references, 1);
             EXPECT_FALSE(l.texture_directory.envelope_bounded);
             EXPECT_EQ(zorva_v1_level_structure2_source_envelope_valid(&l), 0);
             EXPECT_FALSE(l.sequences_bound);
         }},
        {"structure 3 with first sector 0 and count 3",
         [](std::string &b) {
             // A sector count without a first sector contradicts itself and fails the load. When
             // both are 0, as in a case further down, the structure is simply absent and the load
             // succeeds.
             gktest::put_be16(b, 0x1C, 0);
             gktest::put_be16(b, 0x1E, 3);
         },
         -1,
         [](const ZorvaLevel &l) {
             EXPECT_EQ(l.width, 64);  // the squares stay decoded
             // The squares are decoded before structure 3 is checked and the objects after it, so
             // a refusal here leaves a grid without objects.
             EXPECT_EQ(l.object_count, 0);
         }},
        {"structure 3 past the file", [](std::string &b) { gktest::put_be16(b, 0x1E, 99); }, -1,
         [](const ZorvaLevel &) {}},
        {"no structure 3",
         [](std::string &b) {
             gktest::put_be16(b, 0x1C, 0);
             gktest::put_be16(b, 0x1E, 0);
         },
         0,
         [](const ZorvaLevel &l) {
             // An absent structure leaves its receipts unready with counts of 0. The objects do
             // not depend on it, so all six are still loaded.
             EXPECT_FALSE(l.structure3_census.present);
             EXPECT_FALSE(l.structure3_entry_headers.headers_ready);
             EXPECT_FALSE(l.structure3_face_materials.topology_ready);
             EXPECT_EQ(l.structure3_face_materials.textured_faces, 0);
             EXPECT_EQ(l.object_count, 6);
         }},
        {"two squares naming one structure-1a record",
         [](std::string &b) {
             const auto &s = gktest::zorva_synthetic_level1();
             const size_t at = square_at(s.start_x, s.start_y);
             // Makes the start square name record 1, which the door already owns. The record
             // number is byte 5 followed by the high half of byte 6, so 00 and 1x give 1; the low
             // half of byte 6 belongs to the collision reference and is kept.
             b[at + 4] = (char)((uint8_t)b[at + 4] | 0x80);
             b[at + 5] = 0;
             b[at + 6] = (char)(0x10 | ((uint8_t)b[at + 6] & 0x0F));
         },
         0,
         [](const ZorvaLevel &l) {
             // An owner has to be unique. With two candidates neither is picked, and all three
             // wall objects stay unresolved.
             for (int k = 3; k < 6; ++k) EXPECT_FALSE(l.objects[k].relation_resolved) << k;
         }},
        {"floor item outside the grid",
         [](std::string &b) {
             // Reads a big-endian offset that counts from byte 2048, not from the start of the
             // file. Each char goes through uint8_t first, because a byte above 0x7F would
             // otherwise turn negative and spoil the higher bits.
             const uint32_t objects =
                 (uint32_t)((uint8_t)b[2048 + 0x34] << 24 | (uint8_t)b[2048 + 0x35] << 16 |
                            (uint8_t)b[2048 + 0x36] << 8 | (uint8_t)b[2048 + 0x37]);
             // Coordinates run from 0 to 63, so 64 is the smallest value outside the grid.
             b[2048 + objects + 16 + 1] = 64;
         },
         0, [](const ZorvaLevel &l) { EXPECT_EQ(l.object_count, 0); }},
        {"an entry header too short, the last entry near the end",
         [s3](std::string &b) {
             // The structure's size is its sector count times 2048. The third mesh's offset, after
             // the count word and two other offsets, is moved to 4 bytes before the end, where a
             // 40-byte entry header cannot fit.
             const uint32_t capacity = 2048u * (uint8_t)b[0x1F];
             gktest::put_be32(b, s3 + 12, capacity - 4);
         },
         0,
         [](const ZorvaLevel &l) {
             // The offset still increases and lies inside the structure, so the directory passes.
             // Only the header step notices the missing room, after two complete entries, whose
             // face counts are kept.
             EXPECT_TRUE(l.structure3_directory.directory_valid);
             EXPECT_FALSE(l.structure3_entry_headers.headers_ready);
             EXPECT_EQ(l.structure3_entry_headers.entries_examined, 2);
             EXPECT_EQ(l.face_counts[1], 2);
             EXPECT_EQ(l.face_counts[2], 0);  // never read past the structure
         }},
        {"a face index equal to its mesh's vertex count",
         [s3](std::string &b) { gktest::put_be16(b, s3 + 16 + 40 + 48 + 2, 4); }, 0,
         [](const ZorvaLevel &l) {
             // The first face starts 104 bytes into the structure: 16 of directory, 40 of entry
             // header and 48 for four vertices. Its second index becomes 4, one past the last
             // vertex, 3. The header step does not look at indexes; the topology step does, and
             // the edges are not collected without it.
             EXPECT_TRUE(l.structure3_entry_headers.headers_ready);
             EXPECT_FALSE(l.structure3_topology.indexes_in_range);
             EXPECT_FALSE(l.structure3_topology.topology_ready);
             EXPECT_FALSE(l.structure3_edges.topology_ready);
             EXPECT_EQ(l.structure3_edges.edges_collected, 0);
             EXPECT_FALSE(l.structure3_face_materials.all_textured_bound);
         }},
        {"a face with an unsupported material kind",
         [s3](std::string &b) { b[s3 + 16 + 40 + 48 + 10] = 3; }, 0,
         [](const ZorvaLevel &l) {
             // Byte 10 of a face row is the material kind and byte 11 the texture or sequence it
             // names. A single unsupported kind is enough to make the whole topology unready.
             EXPECT_EQ(l.structure3_topology.other_kind_faces, 1);
             EXPECT_FALSE(l.structure3_topology.topology_ready);
         }},
        {"a face whose material kind has bit 7 set",
         [s3](std::string &b) { b[s3 + 16 + 40 + 48 + 10] = (char)0x88; }, 0,
         [](const ZorvaLevel &l) {
             // Counted apart from the unsupported kinds 1-127: the topology
             // stands, the textured face binds to nothing.
             EXPECT_EQ(l.structure3_topology.kind_bit7_faces, 1);
             EXPECT_EQ(l.structure3_topology.other_kind_faces, 0);
             EXPECT_TRUE(l.structure3_topology.topology_ready);
             // The material receipt has no separate count for bit 7 in this check, so the same
             // face that the topology keeps apart is counted here among the other kinds.
             EXPECT_EQ(l.structure3_face_materials.other_kind_faces, 1);
             EXPECT_FALSE(l.structure3_face_materials.all_textured_bound);
         }},
        {"a static face naming a missing texture",
         [s3](std::string &b) { b[s3 + 16 + 40 + 48 + 11] = 9; }, 0,
         [](const ZorvaLevel &l) {
             // Topology looks at indexes and kinds, not at whether a texture exists. Texture 9 of
             // a directory of three is only noticed when the faces are bound.
             EXPECT_TRUE(l.structure3_topology.topology_ready);
             EXPECT_EQ(l.structure3_face_materials.static_unbound, 1);
             EXPECT_FALSE(l.structure3_face_materials.all_textured_bound);
         }},
        {"a normal one unit too long",
         [s3](std::string &b) {
             // The first mesh's one normal follows its 4 vertices and 1 face.
             gktest::put_be32(b, s3 + 16 + 40 + 48 + 12 + 4, 65537 * 4);
         },
         0,
         [](const ZorvaLevel &l) {
             // Each step waits for the one before it. One bad normal makes the vectors unready,
             // then the normal pairs, and the face geometry does not scan a single face. The two
             // other meshes still count as having unit normals.
             EXPECT_EQ(l.structure3_vectors.nonunit_normals, 1);
             EXPECT_FALSE(l.structure3_vectors.vectors_ready);
             EXPECT_FALSE(l.structure3_face_normal_pairs.normal_pairs_ready);
             EXPECT_EQ(l.structure3_face_normal_pairs.entries_all_unit, 2);
             EXPECT_FALSE(l.structure3_face_geometry.geometry_ready);
             EXPECT_EQ(l.structure3_face_geometry.faces_scanned, 0);
         }},
        {"a vertex lifted off its face's plane",
         [s3](std::string &b) { gktest::put_be32(b, s3 + 16 + 40 + 12 + 4, 1); }, 0,
         [](const ZorvaLevel &l) {
             // The change raises the y of the floor's second vertex from its plane by 1/65536, the
             // smallest possible step. The plane test allows no tolerance for that: one corner of
             // the 15 drops out.
             const ZorvaLevelStructure3FaceNormalGeometry &ng = l.structure3_face_normal_geometry;
             EXPECT_EQ(ng.off_plane_faces, 1);
             EXPECT_EQ(ng.vertices_on_plane, 14);
             EXPECT_TRUE(ng.normal_geometry_ready);  // off-plane faces are counted, not refused
         }},
        {"the triangle's third corner doubled back onto its first",
         [s3](std::string &b) {
             // The third mesh (after 112 + 136 bytes of the first two) is a
             // triangle 0, 1, 2, 2; make it 0, 1, 0, 0.
             const size_t face = s3 + 16 + 112 + 136 + 40 + 36;
             // A face stores four 16-bit indexes, and a triangle repeats its last one. Both the
             // third and the fourth are changed here, so the face stays a triangle and does not
             // turn into a quad.
             gktest::put_be16(b, face + 4, 0);
             gktest::put_be16(b, face + 6, 0);
         },
         0,
         [](const ZorvaLevel &l) {
             // The corners 0, 1, 0 give the edges 0-1, 1-0 and 0-0, the last of which has no
             // length. Two distinct corners remain, which is slot 1, vertex 2 is no longer used,
             // and without area there is no winding.
             EXPECT_EQ(l.structure3_face_edges.degenerate_edges, 1);
             EXPECT_TRUE(l.structure3_face_edges.ready);
             EXPECT_EQ(l.structure3_topology.faces_by_distinct[1], 1);
             EXPECT_EQ(l.structure3_topology.unreferenced_vertices, 1);
             EXPECT_EQ(l.structure3_face_geometry.collinear_faces, 1);
             EXPECT_EQ(l.structure3_face_normal_geometry.winding_zero, 1);
         }},
        {"a vertex at the coordinate limit",
         [s3](std::string &b) { gktest::put_be32(b, s3 + 16 + 40 + 12, 0x80000000u); }, 0,
         [](const ZorvaLevel &l) {
             // The x is now -2^31, whose absolute value does not fit in a signed 32-bit number.
             // The receipt holds the largest value that does and marks the coordinates as outside.
             EXPECT_EQ(l.structure3_face_geometry.largest_abs_coordinate, 0x7FFFFFFF);
             EXPECT_FALSE(l.structure3_face_geometry.coordinates_inside);
             EXPECT_FALSE(l.structure3_face_geometry.geometry_ready);
         }},
        {"mesh directory offsets not increasing",
         [s3](std::string &b) { gktest::put_be32(b, s3 + 8, 4); }, 0,
         [](const ZorvaLevel &l) {
             // The second mesh's offset becomes 4, below the first's 16. The directory is rejected
             // as a whole, so even the first mesh, which was not changed, reports no faces.
             EXPECT_FALSE(l.structure3_directory.directory_valid);
             EXPECT_EQ(l.structure3_directory.entry_count, 0);
             EXPECT_EQ(l.face_counts[0], 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case patches a fresh copy, because the file's string is shared with the other
        // tests.
        std::string b = file;
        c.change(b);
        auto level = load(b, c.result);
        c.check(*level);
    }
}

}  // namespace

// A level the size of the largest retail ones loads whole.
TEST(ZorvaLevel, FullSizeLevel) {
    // This test stands outside the unnamed namespace but can use load, which is visible in the
    // rest of the same source file.
    const std::string b = gktest::zorva_level_dgn_full_size();
    auto level = load(b);
    EXPECT_EQ(level->model_count, 4096);
    EXPECT_TRUE(level->models_copied);
    EXPECT_EQ(level->structure3_census.sector_count, 16);
    // The mesh counts are 91 times those of the small level, 3 * 91 = 273 entries and as many
    // quads, in 16 sectors or 32768 bytes.
    EXPECT_EQ(level->structure3_directory.entry_count, 3 * 91);
    EXPECT_TRUE(level->structure3_topology.topology_ready);
    EXPECT_EQ(level->structure3_topology.quadrilaterals, 3 * 91);
}
