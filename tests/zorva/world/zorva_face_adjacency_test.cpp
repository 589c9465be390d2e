// The face adjacency receipt over the synthetic level 1: while the direct
// mesh route waits for the capture tools no entry's receipt builds, its
// trailers keep their preset, and the consumer accepts nothing it did not
// see built, even a receipt whose words are all set.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "zorva_edition.h"
#include "zorva_engine_init.h"
#include "zorva_face_adjacency.h"
#include "zorva_level_load.h"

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
        EXPECT_EQ(zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(engine.get(),
                                                                                      i, r.get()),
                  0)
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
    zorva_v1_shutdown(engine.get());
}

}  // namespace
