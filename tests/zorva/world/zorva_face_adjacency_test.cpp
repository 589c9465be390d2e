// The face adjacency receipt over the synthetic level 1: an entry's receipt
// builds exactly when its direct mesh binding does, its trailers keep their
// preset, and the consumer accepts nothing it did not see built, even a
// receipt whose words are all set; and the direct level-file record set
// on such a receipt, with its three descriptor intakes, refused for any
// other host facts and dropped by a level load.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "zorva/formats/zorva_dgn.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/world/zorva_level_load.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

TEST(ZorvaFaceAdjacency, NoReceiptBuildsAndForgedOnesAreRefused) {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    std::string error;
    ASSERT_TRUE(gktest::write_zorva_edition(dir.path(), &paths, &error)) << error;
    gktest::ScopedTestCatalogue catalogue;
    ASSERT_TRUE(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    auto engine = std::make_unique<ZorvaEngine>();
    ASSERT_EQ(zorva_v1_init(engine.get(), paths.iso.c_str()), 0);
    engine->game.started = 1;
    ASSERT_EQ(zorva_v1_load_level(engine.get(), 1), 0);

    auto r = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
    for (int i = -1; i <= engine->level->object_count; ++i) {
        ZorvaV1Structure1fDirectMeshBinding binding;
        const int bound =
            zorva_v1_engine_build_structure1f_direct_mesh_binding(engine.get(), i, &binding);
        EXPECT_EQ(zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(engine.get(),
                                                                                      i, r.get()),
                  bound)
            << i;
        EXPECT_EQ(r->trailer.words[0], 1u);
        EXPECT_EQ(r->trailer.words[2], 1u);
    }
    // A receipt with every word set but nothing behind it.
    r->ready = 1;
    for (uint32_t &w : r->checks) w = 1;
    r->packet.trailer = {{1, 0, 1}};
    r->transform.trailer = {{1, 0, 1}};
    r->source.envelope_valid = 1;
    r->packet.size = (uint32_t)engine->level_size;
    EXPECT_EQ(zorva_v1_engine_consume_structure1f2_face_adjacency_transform_no_draw(engine.get(),
                                                                                    r.get()),
              0);
    EXPECT_EQ(zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(engine.get(), 0,
                                                                                  nullptr),
              -1);

    // The header descriptor a host would build for the loaded level.
    const ZorvaEngine *e = engine.get();
    auto layout = std::make_unique<ZorvaDgnStructure1Layout>();
    ASSERT_EQ(zorva_v1_dgn_structure1_layout(layout.get(), e->level_bytes, e->level_size), 0);
    ZorvaV1DirectLevHeaderDescriptor d{};
    d.ready = 1;
    d.level = 1;
    d.descriptor_size = 20;
    // The capture tools describe the file with their own FNV-1a 64.
    d.header_digest = zorva_v1_tools_fnv1a64(e->level_bytes, 20);
    d.region_offset = layout->block_file_offset + layout->structure1f.slot_offset;
    d.region_size = layout->structure1f.slot_size;
    d.record_count = layout->structure1f.total_records;
    d.region_digest = zorva_v1_tools_fnv1a64(e->level_bytes + d.region_offset, d.region_size);
    d.level_digest = zorva_v1_tools_fnv1a64(e->level_bytes, e->level_size);
    d.trailer = {{1, 0, 1}};
    const uint64_t digest = d.level_digest;
    EXPECT_EQ(zorva_v1_engine_direct_lev_header_descriptor_is_current(e, &d, 1, digest), 1);
    const struct {
        const char *name;
        void (*spoil)(ZorvaV1DirectLevHeaderDescriptor *);
    } spoiled[] = {
        {"region one byte longer", [](ZorvaV1DirectLevHeaderDescriptor *x) { ++x->region_size; }},
        {"header digest", [](ZorvaV1DirectLevHeaderDescriptor *x) { x->header_digest ^= 1; }},
        {"record count", [](ZorvaV1DirectLevHeaderDescriptor *x) { ++x->record_count; }},
        {"trailer", [](ZorvaV1DirectLevHeaderDescriptor *x) { x->trailer.words[1] = 1; }},
        {"size word", [](ZorvaV1DirectLevHeaderDescriptor *x) { x->descriptor_size = 16; }},
    };
    for (const auto &c : spoiled) {
        ZorvaV1DirectLevHeaderDescriptor bad = d;
        c.spoil(&bad);
        EXPECT_EQ(zorva_v1_engine_direct_lev_header_descriptor_is_current(e, &bad, 1, digest), 0)
            << c.name;
    }
    EXPECT_EQ(zorva_v1_engine_direct_lev_header_descriptor_is_current(e, &d, 2, digest), 0);

    // The forged receipt is not accepted, so no record is kept.
    const std::string md5 =
        gktest::md5_of(std::string(reinterpret_cast<const char *>(e->level_bytes), e->level_size));
    EXPECT_EQ(zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
                  engine.get(), 1, 1, md5.c_str(), e->level_size, digest, &d, r.get()),
              0);
    EXPECT_EQ(zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(e, 1, 1, md5.c_str(),
                                                                   e->level_size, digest, nullptr),
              0);
    zorva_v1_shutdown(engine.get());
}

// The header descriptor the capture tools describe the loaded level with.
ZorvaV1DirectLevHeaderDescriptor header_of(const ZorvaEngine *e) {
    auto layout = std::make_unique<ZorvaDgnStructure1Layout>();
    EXPECT_EQ(zorva_v1_dgn_structure1_layout(layout.get(), e->level_bytes, e->level_size), 0);
    ZorvaV1DirectLevHeaderDescriptor d{};
    d.ready = 1;
    d.level = e->game.level;
    d.descriptor_size = 20;
    d.header_digest = zorva_v1_tools_fnv1a64(e->level_bytes, 20);
    d.region_offset = layout->block_file_offset + layout->structure1f.slot_offset;
    d.region_size = layout->structure1f.slot_size;
    d.record_count = layout->structure1f.total_records;
    d.region_digest = zorva_v1_tools_fnv1a64(e->level_bytes + d.region_offset, d.region_size);
    d.level_digest = zorva_v1_tools_fnv1a64(e->level_bytes, e->level_size);
    d.trailer = {{1, 0, 1}};
    return d;
}

TEST(ZorvaFaceAdjacency, TheDirectLevelRecordHoldsItsIntakesUntilTheLevelChanges) {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    std::string error;
    ASSERT_TRUE(gktest::write_zorva_edition(dir.path(), &paths, &error)) << error;
    gktest::ScopedTestCatalogue catalogue;
    ASSERT_TRUE(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    auto engine = std::make_unique<ZorvaEngine>();
    ZorvaEngine *e = engine.get();
    ASSERT_EQ(zorva_v1_init(e, paths.extracted.c_str()), 0);
    e->game.started = 1;
    ASSERT_EQ(zorva_v1_load_level(e, 1), 0);
    const std::string md5 =
        gktest::md5_of(std::string(reinterpret_cast<const char *>(e->level_bytes), e->level_size));
    const uint64_t digest = zorva_v1_tools_fnv1a64(e->level_bytes, e->level_size);
    const uint64_t length = e->level_size;
    // What the capture tools' direct binding records of the level file.
    e->direct_lev_identity = {1, {1, 1}, length, digest, {1, 1}};
    const ZorvaV1DirectLevHeaderDescriptor d = header_of(e);

    // The first entry whose receipt builds and whose face gives all three
    // intakes (entries on untextured faces have no structure-2 face).
    auto r = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
    uint64_t generation = 0;
    int entry = -1;
    for (int i = 0; i < e->level->object_count && entry < 0; ++i)
        if (zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(e, i, r.get()) ==
                1 &&
            zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
                e, ++generation, 1, md5.c_str(), length, digest, &d, r.get()) == 1)
            entry = i;
    ASSERT_GE(entry, 0);
    auto out = std::make_unique<ZorvaV1DirectLevDungeonReceipt>();
    ASSERT_EQ(zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(e, generation, 1, md5.c_str(),
                                                                   length, digest, out.get()),
              1);
    EXPECT_EQ(out->structure1f.entry, entry);
    EXPECT_EQ(out->structure3_topology.face_vertex_count == 3 ||
                  out->structure3_topology.face_vertex_count == 4,
              true);
    EXPECT_EQ(out->structure3_topology.vertex_table_size,
              out->structure3_topology.vertex_count * 12);

    // Each intake against itself with one field changed.
    const ZorvaV1DirectLevDungeonReceipt &k = *out;
    {
        ZorvaV1Structure1fDescriptorIntake a = k.structure1f;
        EXPECT_EQ(zorva_v1_engine_m11_structure1f_descriptor_matches(&a, &k.structure1f), 1);
        a.span_digest ^= 1;
        EXPECT_EQ(zorva_v1_engine_m11_structure1f_descriptor_matches(&a, &k.structure1f), 0);
        ZorvaV1Structure2FaceDescriptorIntake b = k.structure2_face;
        b.palette_digest ^= 1;
        EXPECT_EQ(zorva_v1_engine_m11_structure2_face_descriptor_matches(&b, &k.structure2_face), 0);
        ZorvaV1Structure3TopologyDescriptorIntake c = k.structure3_topology;
        c.trailer.words[1] = 1;
        EXPECT_EQ(
            zorva_v1_engine_m11_structure3_topology_descriptor_matches(&c, &k.structure3_topology),
            0);
    }

    // Host facts the ready check refuses: every one leaves out cleared.
    std::string upper = md5;
    for (char &c : upper) c = (char)std::toupper((unsigned char)c);
    const struct {
        const char *what;
        uint64_t generation;
        std::string md5;
        uint64_t length, digest;
    } refused[] = {
        {"another generation", generation + 1, md5, length, digest},
        {"an upper-case MD5", generation, upper, length, digest},
        {"an MD5 of 31 characters", generation, md5.substr(1), length, digest},
        {"an MD5 of 33 characters", generation, md5 + "0", length, digest},
        {"another length", generation, md5, length + 1, digest},
        {"the engine's own fingerprint", generation, md5, length, e->structure2_source.digest},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(
                      e, c.generation, 1, c.md5.c_str(), c.length, c.digest, out.get()),
                  0)
            << c.what;
        EXPECT_EQ(out->ready, 0u) << c.what;
    }

    // A set with a generation not above the stored one is refused and
    // drops the stored record.
    EXPECT_EQ(zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
                  e, generation, 1, md5.c_str(), length, digest, &d, r.get()),
              0);
    EXPECT_EQ(zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(e, generation, 1, md5.c_str(),
                                                                   length, digest, nullptr),
              0);
    ASSERT_EQ(zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
                  e, generation + 1, 1, md5.c_str(), length, digest, &d, r.get()),
              1);
    // Loading another level drops the record with the level it stood for.
    ASSERT_EQ(zorva_v1_load_level(e, 2), 0);
    EXPECT_EQ(e->direct_lev_set, 0u);
    EXPECT_EQ(zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(
                  e, generation + 1, 1, md5.c_str(), length, digest, nullptr),
              0);
    zorva_v1_shutdown(e);
}

}  // namespace
