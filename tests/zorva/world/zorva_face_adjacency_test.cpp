// The face adjacency receipt over the synthetic level 1: an entry's receipt
// builds exactly when its direct mesh binding does, its trailers keep their
// preset, and the consumer accepts nothing it did not see built, even a
// receipt whose words are all set.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "zorva_dgn.h"
#include "zorva_edition.h"
#include "zorva_engine_init.h"
#include "zorva_face_adjacency.h"
#include "zorva_level_load.h"
#include "zorva_prs3.h"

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
    d.header_digest = zorva_v1_fnv1a64(e->level_bytes, 20);
    d.region_offset = layout->block_file_offset + layout->structure1f.slot_offset;
    d.region_size = layout->structure1f.slot_size;
    d.record_count = layout->structure1f.total_records;
    d.region_digest = zorva_v1_fnv1a64(e->level_bytes + d.region_offset, d.region_size);
    d.level_digest = e->structure2_source.digest;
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

    // No face adjacency receipt is ever accepted yet, so no record is kept.
    const std::string md5 =
        gktest::md5_of(std::string(reinterpret_cast<const char *>(e->level_bytes), e->level_size));
    EXPECT_EQ(zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
                  engine.get(), 1, 1, md5.c_str(), e->level_size, digest, &d, r.get()),
              0);
    EXPECT_EQ(zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(e, 1, 1, md5.c_str(),
                                                                   e->level_size, digest),
              0);
    zorva_v1_shutdown(engine.get());
}

}  // namespace
