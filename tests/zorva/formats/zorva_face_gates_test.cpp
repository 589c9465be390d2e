// The face material bindings of the synthetic LEV01.DGN and their
// validation, and the two route gates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_face_gates.h"

namespace {

// Drives the face material collector, its validator and two route gates with good input, then with
// changed copies. The first test runs in order: the load fills a ZorvaLevel, the collector turns
// that level and the same file bytes into an array of bindings, and the validator judges the
// array. The steps share one bindings array and one result, while levels and changed inputs are
// made afresh. The second test hands the gates structs built by hand, so it reads no file.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(ZorvaFaceGates, BindingsAndValidation) {
    const std::string &b = gktest::zorva_disc_file("LEV01.DGN");
    auto level = std::make_unique<ZorvaLevel>();
    ASSERT_EQ(zorva_v1_level_load(level.get(), u8(b), b.size(), 1), 0);
    // Later collections write to this array too, and the validator is then given its first four
    // slots. Those must still hold four fitting bindings after the smaller and the refused runs.
    ZorvaFaceMaterialBinding bindings[8];
    int count = -1;
    ASSERT_EQ(zorva_v1_level_collect_structure3_face_material_bindings(level.get(), u8(b), b.size(),
                                                                       bindings, 8, &count),
              0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(bindings[1].animated, 1);  // the wall's front face, kind 8
    EXPECT_EQ(bindings[2].material_index, 1);
    EXPECT_EQ(bindings[3].ordinal, 3);
    // One slot too few refuses the whole collection. The count falls from 4 to 0, so a caller
    // cannot take it for three usable bindings.
    EXPECT_EQ(zorva_v1_level_collect_structure3_face_material_bindings(level.get(), u8(b), b.size(),
                                                                       bindings, 3, &count),
              -1);
    EXPECT_EQ(count, 0);
    // The second face of entry 1 and the face of entry 2 untextured: two
    // bindings, but entry 1's two faces do not fit the one place left after
    // entry 0's binding.
    {
        std::string two = b;
        const size_t s3 = (size_t)level->structure3_census.file_offset;
        // Entry 0 starts at s3 + 16 and takes 112 bytes, so entry 1 starts at s3 + 128; 136 bytes
        // later, at s3 + 264, comes entry 2.
        const size_t entry1 = s3 + 16 + 112, entry2 = entry1 + 136;
        // The 40 and 48 lead to entry 1's first face and 12 more to its second. Byte 8 of a
        // textured face holds 0x40, and a zero there takes the texture away.
        two[entry1 + 40 + 48 + 12 + 8] = 0;
        two[entry2 + 40 + 36 + 8] = 0;
        auto fewer = std::make_unique<ZorvaLevel>();
        ASSERT_EQ(zorva_v1_level_load(fewer.get(), u8(two), two.size(), 1), 0);
        // Three slots are enough: one is used, entry 1's two faces bring the need to 3, and
        // dropping the untextured one leaves room for entry 2's face.
        ASSERT_EQ(zorva_v1_level_collect_structure3_face_material_bindings(
                      fewer.get(), u8(two), two.size(), bindings, 3, &count),
                  0);
        EXPECT_EQ(count, 2);
        // Two slots match the final count and still fail, because room is measured by an entry's
        // faces before the untextured ones are dropped: 1 + 2 is more than 2. The array must be
        // sized for faces, not for bindings.
        EXPECT_EQ(zorva_v1_level_collect_structure3_face_material_bindings(
                      fewer.get(), u8(two), two.size(), bindings, 2, &count),
                  -1);
    }
    // A textured face of material kind 5: the load's face materials are not
    // all bound, and nothing is collected.
    std::string kind5 = b;
    const size_t s3 = (size_t)level->structure3_census.file_offset;
    const size_t first_face = s3 + 16 + 40 + 4 * 12;  // entry 0's only face
    // Proves that the computed offset lands on a textured face; otherwise the kind written two
    // bytes further on would test nothing.
    ASSERT_EQ((uint8_t)kind5[first_face + 8], 0x40);
    kind5[first_face + 10] = 5;
    auto bad = std::make_unique<ZorvaLevel>();
    ASSERT_EQ(zorva_v1_level_load(bad.get(), u8(kind5), kind5.size(), 1), 0);
    EXPECT_EQ(zorva_v1_level_collect_structure3_face_material_bindings(
                  bad.get(), u8(kind5), kind5.size(), bindings, 8, &count),
              -1);

    // The values are positional, so a field inserted or moved in the struct shifts those after it.
    // The same bytes go in twice because the validator compares the file with a second copy.
    ZorvaDgnFaceMaterialInput in{1,        u8(b),    b.size(),
                                 u8(b),    b.size(), 1,
                                 bindings, 4,        level->texture_directory.texture_count,
                                 256,      1,        4,
                                 1,        0,        0};
    ZorvaDgnFaceMaterialResult r;
    ASSERT_EQ(zorva_v1_dgn_face_material_validate(&in, &r), 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.static_bindings, 3);
    EXPECT_EQ(r.animated_bindings, 1);
    EXPECT_EQ(r.constants[3], 0);
    EXPECT_EQ(r.constants[8], 1);

    // A change receives both the input and the bindings, as a case spoils one or the other. The
    // lambdas must capture nothing, or they would not convert to these function pointers.
    const struct {
        const char *what;
        void (*change)(ZorvaDgnFaceMaterialInput &, ZorvaFaceMaterialBinding *);
        int status;
    } cases[] = {
        {"ordinal twice",
         [](ZorvaDgnFaceMaterialInput &, ZorvaFaceMaterialBinding *x) { x[3].ordinal = 0; }, 3},
        {"texture 3 of 3",
         [](ZorvaDgnFaceMaterialInput &, ZorvaFaceMaterialBinding *x) { x[3].material_index = 3; },
         3},
        {"animated 2",
         [](ZorvaDgnFaceMaterialInput &, ZorvaFaceMaterialBinding *x) { x[0].animated = 2; }, 3},
        {"collected 3 of 4",
         [](ZorvaDgnFaceMaterialInput &i, ZorvaFaceMaterialBinding *) { i.collected_count = 3; },
         1},
        {"draw request",
         [](ZorvaDgnFaceMaterialInput &i, ZorvaFaceMaterialBinding *) { i.draw_request = 1; }, 1},
        {"source kind",
         [](ZorvaDgnFaceMaterialInput &i, ZorvaFaceMaterialBinding *) { i.source_kind = 2; }, 1},
        {"no textures",
         [](ZorvaDgnFaceMaterialInput &i, ZorvaFaceMaterialBinding *) { i.texture_count = 0; }, 2},
    };
    for (const auto &c : cases) {
        ZorvaFaceMaterialBinding copy[4] = {bindings[0], bindings[1], bindings[2], bindings[3]};
        ZorvaDgnFaceMaterialInput i = in;
        // The copied input still points at the shared array. Without this line, set before the
        // change runs, an altered binding would not reach the validator.
        i.bindings = copy;
        c.change(i, copy);
        EXPECT_EQ(zorva_v1_dgn_face_material_validate(&i, &r), 0) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.bindings, 0) << c.what;  // all but the status zero
    }
    // Copies that differ in one byte.
    std::string other = b;
    // Flips one bit and keeps the length, so it is the comparison of contents that refuses the
    // copy.
    other[100] ^= 1;
    ZorvaDgnFaceMaterialInput differ = in;
    differ.copy = u8(other);
    EXPECT_EQ(zorva_v1_dgn_face_material_validate(&differ, &r), 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_STREQ(zorva_v1_dgn_face_material_status_name(3), "blocked-binding");
    EXPECT_STREQ(zorva_v1_dgn_face_material_status_name(7), "blocked-input");
}

TEST(ZorvaFaceGates, RouteGates) {
    // The counts satisfy 6 = 4 + 2, which is what first_count_is_sum reports.
    const ZorvaDgnPackageRecord package{{6, 4, 2}, {1, 2, 3, 9}, {1, 0, 1, 1}};
    ZorvaDgnPackageHostConsumerInput in{&package, 1, 1, 2, 2, {6, 4, 2}, {6, 4, 2}};
    ZorvaDgnPackageHostConsumerResult r;
    ASSERT_EQ(zorva_v1_dgn_package_host_consumer_gate(&in, &r), 0);
    EXPECT_EQ(r.status, 1);  // always blocked by its materials
    EXPECT_EQ(r.consumer_ready, 0);
    EXPECT_EQ(r.agreed_ordinal, 2);
    EXPECT_EQ(r.first_count_is_sum, 1);
    EXPECT_STREQ(zorva_v1_dgn_package_host_consumer_status_name(r.status), "blocked-material");
    EXPECT_STREQ(zorva_v1_dgn_package_host_consumer_status_name(0), "invalid");
    // An echo of 5 against the package's 4 yields no agreed count at all: the result is 0, not
    // either of the two numbers.
    in.count_echoes[1] = 5;
    ASSERT_EQ(zorva_v1_dgn_package_host_consumer_gate(&in, &r), 0);
    EXPECT_EQ(r.counts_agree[1], 0);
    EXPECT_EQ(r.agreed_counts[1], 0);
    // A null input is reported as blocked, status 1, and not as status 0, whose name is "invalid".
    ASSERT_EQ(zorva_v1_dgn_package_host_consumer_gate(nullptr, &r), 0);
    EXPECT_EQ(r.status, 1);

    // The accepted counts have 4 + 6 = 10. The "sum" case breaks that with 4 + 5 = 9, while "first
    // above third" keeps 7 + 3 = 10, so a different rule has to refuse it.
    ZorvaDgnMenuRoute route{3, {1, 1}, {0, 0}, {0, 10, 6, 1, 4, 6, 10}};
    ZorvaDgnMenuHost host{{1, 1}, {0, 0}};
    ZorvaDgnMenuRouteInput gate{&route, &host, 1, 1};
    ZorvaDgnMenuRouteResult g;
    EXPECT_EQ(zorva_v1_dgn_menu_prs3_route_gate(&gate, &g), 1);
    EXPECT_TRUE(g.route_ready && g.host_ready);
    const struct {
        const char *what;
        void (*change)(ZorvaDgnMenuRoute &, ZorvaDgnMenuHost &);
    } refusals[] = {
        {"kind", [](ZorvaDgnMenuRoute &r2, ZorvaDgnMenuHost &) { r2.kind = 2; }},
        {"sum", [](ZorvaDgnMenuRoute &r2, ZorvaDgnMenuHost &) { r2.counts[5] = 5; }},
        {"first above third",
         [](ZorvaDgnMenuRoute &r2, ZorvaDgnMenuHost &) { r2.counts[4] = 7, r2.counts[5] = 3; }},
        {"further count", [](ZorvaDgnMenuRoute &r2, ZorvaDgnMenuHost &) { r2.counts[6] = 9; }},
        {"host blocked", [](ZorvaDgnMenuRoute &, ZorvaDgnMenuHost &h) { h.blocking[1] = 1; }},
        {"host unproven", [](ZorvaDgnMenuRoute &, ZorvaDgnMenuHost &h) { h.proven[0] = 0; }},
    };
    for (const auto &c : refusals) {
        // Fresh copies keep one case's change out of the next and leave route and host intact for
        // the last check.
        ZorvaDgnMenuRoute r2 = route;
        ZorvaDgnMenuHost h2 = host;
        c.change(r2, h2);
        ZorvaDgnMenuRouteInput i{&r2, &h2, 1, 1};
        EXPECT_EQ(zorva_v1_dgn_menu_prs3_route_gate(&i, &g), 0) << c.what;
    }
    // Route and host are still the accepted ones here, so the cleared flag alone closes the gate.
    gate.flag_b = 0;
    EXPECT_EQ(zorva_v1_dgn_menu_prs3_route_gate(&gate, &g), 0);
}

}  // namespace
