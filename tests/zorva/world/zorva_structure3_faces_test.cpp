// Structure-3 faces of the synthetic level 1 as packets: each family's
// builder takes only its own faces, and since no packet's no-draw trailer
// is ever set, every visitor stops at its family's first ready packet and
// the complete source scene is not ready.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/world/zorva_structure3_faces.h"

namespace {

class ZorvaStructure3Faces : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.iso.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaStructure3Faces::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaStructure3Faces::paths_;

// The ordinal (over all faces, entries in order) of the first face the
// builder makes a ready packet of, or -1.
template <class Packet, class Build>
int first_ready(const ZorvaEngine *e, Build build, int *entry_out, int *face_out) {
    auto p = std::make_unique<Packet>();
    int ordinal = 0;
    for (int entry = 0; entry < e->level->structure3_directory.entry_count; ++entry) {
        for (int face = 0; face < e->level->face_counts[entry]; ++face, ++ordinal) {
            if (build(e, entry, face, p.get()) == 1) {
                *entry_out = entry;
                *face_out = face;
                return ordinal;
            }
        }
    }
    return -1;
}

TEST_F(ZorvaStructure3Faces, EveryVisitorStopsAtItsFirstReadyPacket) {
    const ZorvaEngine *e = engine_.get();
    int entry = -1, face = -1;
    const int geometry = first_ready<ZorvaV1Structure3GeometryPacket>(
        e, zorva_v1_current_level_structure3_package_geometry_packet, &entry, &face);
    ASSERT_GE(geometry, 0) << "the synthetic level has a statically textured face";
    auto g = std::make_unique<ZorvaV1Structure3GeometryPacket>();
    ASSERT_EQ(zorva_v1_current_level_structure3_package_geometry_packet(e, entry, face, g.get()),
              1);
    EXPECT_EQ(g->capture_bound, 0u);
    EXPECT_EQ(g->vertex_count, g->face_record.triangle ? 3u : 4u);
    EXPECT_EQ(g->row_digest, zorva_v1_fnv1a64(e->level_bytes + g->row_offset, 12));
    EXPECT_EQ(g->level, 1);
    // The same face is no untextured one.
    auto u = std::make_unique<ZorvaV1Structure3UntexturedFacePacket>();
    EXPECT_EQ(zorva_v1_current_level_structure3_untextured_face_packet(e, entry, face, u.get()), 0);
    EXPECT_EQ(u->level, -1);
    EXPECT_EQ(zorva_v1_current_level_structure3_package_geometry_packet(e, entry, face, nullptr),
              -1);
    EXPECT_EQ(zorva_v1_current_level_structure3_package_geometry_packet(e, 4096, 0, g.get()), 0);

    ZorvaV1VisitReceipt visit;
    EXPECT_EQ(zorva_v1_current_level_visit_structure3_package_geometry(e, nullptr, nullptr, &visit),
              0);
    EXPECT_EQ(visit.complete, 0u);
    EXPECT_EQ(visit.faces_walked, (uint32_t)geometry + 1);
    EXPECT_EQ(visit.accepted, 0u);  // the test comes first: the trailer fails it
    EXPECT_EQ(visit.delivered, 0u);

    // A family without a ready packet walks to its end with nothing
    // accepted; one with a ready packet stops there.
    const int untextured = first_ready<ZorvaV1Structure3UntexturedFacePacket>(
        e, zorva_v1_current_level_structure3_untextured_face_packet, &entry, &face);
    EXPECT_EQ(zorva_v1_current_level_visit_structure3_untextured_faces(e, nullptr, nullptr, &visit),
              untextured < 0 ? 1 : 0);
    EXPECT_EQ(visit.complete, untextured < 0 ? 1u : 0u);
    EXPECT_EQ(visit.faces_walked, untextured < 0
                                      ? (uint32_t)e->level->structure3_topology.total_faces
                                      : (uint32_t)untextured + 1);
    EXPECT_EQ(visit.accepted, untextured < 0 ? 0u : 1u);  // counted before the test
    EXPECT_EQ(visit.delivered, 0u);

    const int animated = first_ready<ZorvaV1Structure3AnimatedMaterialPacket>(
        e, zorva_v1_current_level_structure3_animated_material_packet, &entry, &face);
    const int answer =
        zorva_v1_current_level_visit_structure3_animated_materials(e, nullptr, nullptr, &visit);
    if (animated >= 0) {
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(visit.complete, 0u);
    }
    EXPECT_EQ(visit.delivered, 0u);

    auto scene = std::make_unique<ZorvaV1Structure3CompleteSourceSceneReceipt>();
    EXPECT_EQ(zorva_v1_current_level_structure3_complete_source_scene_receipt(e, scene.get()), 0);
    EXPECT_EQ(scene->ready, 0u);
    EXPECT_GT(scene->face_total, 0u);
    EXPECT_EQ(scene->delivered_total, 0u);
}

// The animated walk takes each entry's face table from the file again: an
// entry whose count there is not the level record's stops the walk before
// any of its faces.
TEST_F(ZorvaStructure3Faces, AnimatedWalkStopsAtAnEntryWhoseFileTableDisagrees) {
    ZorvaEngine *e = engine_.get();
    int entry = -1, face = -1;
    if (first_ready<ZorvaV1Structure3AnimatedMaterialPacket>(
            e, zorva_v1_current_level_structure3_animated_material_packet, &entry, &face) < 0)
        GTEST_SKIP() << "the synthetic level has no animated face";
    uint32_t before = 0;
    for (int i = 0; i < entry; ++i) before += e->level->face_counts[i];
    ++e->level->face_counts[entry];
    ZorvaV1VisitReceipt visit;
    EXPECT_EQ(zorva_v1_current_level_visit_structure3_animated_materials(e, nullptr, nullptr, &visit),
              0);
    EXPECT_EQ(visit.complete, 0u);
    EXPECT_EQ(visit.level, 1);  // past the gate
    EXPECT_EQ(visit.faces_walked, before);
    EXPECT_EQ(visit.accepted, 0u);
    --e->level->face_counts[entry];
    zorva_v1_current_level_visit_structure3_animated_materials(e, nullptr, nullptr, &visit);
    EXPECT_EQ(visit.faces_walked, before + (uint32_t)face + 1);  // its first animated face
}

// The static-material capture target of every static face stops at the
// payload-anchor walk, whose first anchor its callback refuses (no anchor's
// trailer reads): nothing is built, the target left cleared.
TEST_F(ZorvaStructure3Faces, NoStaticMaterialCaptureTargetIsBuiltYet) {
    const ZorvaEngine *e = engine_.get();
    auto target = std::make_unique<ZorvaV1Structure3StaticMaterialCaptureTarget>();
    auto packet = std::make_unique<ZorvaV1Structure3GeometryPacket>();
    int static_faces = 0;
    for (int entry = 0; entry < e->level->structure3_directory.entry_count; ++entry) {
        for (int face = 0; face < e->level->face_counts[entry]; ++face) {
            if (zorva_v1_current_level_structure3_package_geometry_packet(e, entry, face, packet.get()) == 1)
                ++static_faces;
            EXPECT_EQ(zorva_v1_engine_build_structure3_static_material_capture_target(e, entry, face, target.get()), 0);
            EXPECT_EQ(target->level, -1);
            EXPECT_EQ(target->ready, 0u);
            EXPECT_EQ(target->preset_one, 1u);
        }
    }
    EXPECT_GT(static_faces, 0);
    ZorvaStaticMaterialAnchorSearch search{};
    ZorvaV1Structure2AnchorVisitReceipt visit;
    EXPECT_EQ(zorva_v1_current_level_visit_structure2_payload_anchors(e, zorva_v1_find_static_material_payload_anchor,
                                                                      &search, &visit),
              0);
    EXPECT_EQ(visit.anchors_walked, 0u);
    EXPECT_EQ(zorva_v1_engine_build_structure3_static_material_capture_target(e, 0, 0, nullptr), -1);
    EXPECT_EQ(zorva_v1_engine_build_structure3_static_material_capture_target(nullptr, 0, 0, target.get()), 0);
}

// The engine keeps its anchor trailer words clear, so the live program
// builds no static-material capture target. To show what the target holds
// once an anchor reads, this fixture stamps the trailer on the test's own
// engine (non-zero, 0, non-zero) and runs the real walk and builders; one
// word off by one (or one stray byte) and the first anchor is refused again.
TEST_F(ZorvaStructure3Faces, StaticMaterialTargetOnAReadingAnchorTrailer) {
    ZorvaEngine *e = engine_.get();
    const std::string file = gktest::zorva_level_dgn(1);
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(file.data());
    ASSERT_EQ(e->level_size, file.size());
    auto target = std::make_unique<ZorvaV1Structure3StaticMaterialCaptureTarget>();
    auto built = [&](int *entry_out, int *face_out) {
        for (int entry = 0; entry < e->level->structure3_directory.entry_count; ++entry)
            for (int face = 0; face < e->level->face_counts[entry]; ++face)
                if (zorva_v1_engine_build_structure3_static_material_capture_target(
                        e, entry, face, target.get()) == 1) {
                    *entry_out = entry;
                    *face_out = face;
                    return true;
                }
        return false;
    };

    const uint32_t reads[3] = {1, 0, 1};
    std::memcpy(e->structure2_anchor_trailer, reads, sizeof reads);
    int entry = -1, face = -1;
    ASSERT_TRUE(built(&entry, &face));
    const ZorvaV1Structure3StaticMaterialCaptureTarget &t = *target;
    const ZorvaV1Structure2DescriptorCaptureTarget &d = t.descriptor;
    const uint64_t file_digest = zorva_v1_fnv1a64(bytes, file.size());
    EXPECT_EQ(t.ready, 1u);
    EXPECT_EQ(t.level, 1);
    EXPECT_EQ(t.size, (uint32_t)file.size());
    EXPECT_EQ(t.digest, file_digest);
    EXPECT_EQ(t.entry, entry);
    EXPECT_EQ(t.face, face);
    EXPECT_EQ(t.row_digest, zorva_v1_fnv1a64(bytes + t.row_offset, 12));
    EXPECT_EQ(t.material_word, (uint16_t)(bytes[t.row_offset + 10] << 8 | bytes[t.row_offset + 11]));
    EXPECT_EQ(t.material_index, (uint32_t)bytes[t.row_offset + 11]);
    EXPECT_EQ(t.flags & 0x40, 0x40) << "a static texture";

    // The descriptor is the one named by the face's material, and its
    // digests are of the file's own bytes: its 20-byte record, the payload,
    // and the image and palette spans the anchors bound.
    ASSERT_EQ(d.valid, 1u);
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.size, (uint32_t)file.size());
    EXPECT_EQ(d.digest, file_digest);
    EXPECT_EQ((uint32_t)d.record.image_id, t.material_index);
    EXPECT_EQ(d.record_digest, zorva_v1_fnv1a64(bytes + d.record_offset, 20));
    EXPECT_EQ(d.payload_digest, zorva_v1_fnv1a64(bytes + d.payload_offset, d.payload_size));
    const uint32_t block = t.image_anchor_offset - d.record.image_offset;
    EXPECT_EQ(block, (uint32_t)(bytes[20] << 8 | bytes[21]) * 2048u);
    EXPECT_EQ(d.pixel_start, d.record.image_offset);
    EXPECT_EQ(d.pixel_size, t.image_candidate_bytes);
    EXPECT_EQ(t.image_next_anchor_offset, t.image_anchor_offset + t.image_candidate_bytes);
    EXPECT_EQ(d.pixel_digest, zorva_v1_fnv1a64(bytes + t.image_anchor_offset, t.image_candidate_bytes));
    EXPECT_EQ(t.palette_present, d.record.palette_offset ? 1u : 0u);
    if (d.record.palette_offset) {
        EXPECT_EQ(t.palette_anchor_offset, (int32_t)(block + d.record.palette_offset));
        EXPECT_EQ(d.colour_size, t.palette_candidate_bytes);
        EXPECT_EQ(d.colour_digest,
                  zorva_v1_fnv1a64(bytes + t.palette_anchor_offset, t.palette_candidate_bytes));
    } else {
        EXPECT_EQ(t.palette_anchor_offset, -1);
    }
    EXPECT_EQ(t.image_anchor_known & t.image_candidate_present & t.one & t.preset_one, 1u);

    // The face's geometry packet is then bound to the target: its row and
    // anchors are the target's, and it carries the target itself.
    auto packet = std::make_unique<ZorvaV1Structure3GeometryPacket>();
    ASSERT_EQ(zorva_v1_current_level_structure3_package_geometry_packet(e, entry, face, packet.get()),
              1);
    EXPECT_EQ(packet->capture_bound, 1u);
    EXPECT_EQ(packet->row_offset, t.row_offset);
    EXPECT_EQ(packet->row_digest, t.row_digest);
    EXPECT_EQ(packet->descriptor_digest, d.record_digest);
    EXPECT_EQ(packet->image_anchor_offset, t.image_anchor_offset);
    EXPECT_EQ(packet->image_candidate_bytes, t.image_candidate_bytes);
    EXPECT_EQ(packet->palette_candidate_bytes, t.palette_present ? t.palette_candidate_bytes : 0u);
    EXPECT_EQ(packet->capture_target.ready, 1u);
    EXPECT_EQ(packet->capture_target.row_offset, t.row_offset);
    const uint32_t row = t.row_offset;  // the target is cleared below

    const struct {
        const char *name;
        uint32_t words[3];
    } refused[] = {
        {"first word clear", {0, 0, 1}},
        {"middle word one", {1, 1, 1}},
        {"middle word with a stray byte", {1, 0x100, 1}},
        {"last word clear", {1, 0, 0}},
    };
    for (const auto &k : refused) {
        std::memcpy(e->structure2_anchor_trailer, k.words, sizeof k.words);
        EXPECT_EQ(zorva_v1_engine_build_structure3_static_material_capture_target(e, entry, face,
                                                                                  target.get()),
                  0)
            << k.name;
        EXPECT_EQ(target->level, -1) << k.name;
        EXPECT_EQ(target->ready, 0u) << k.name;
    }
    // Unbound again, the packet stands on its own row.
    ASSERT_EQ(zorva_v1_current_level_structure3_package_geometry_packet(e, entry, face, packet.get()),
              1);
    EXPECT_EQ(packet->capture_bound, 0u);
    EXPECT_EQ(packet->capture_target.ready, 0u);
    EXPECT_EQ(packet->row_offset, row);
}

int count_items(void *user, const ZorvaV1Structure3AnimatedImageItem *) {
    ++*static_cast<int *>(user);
    return 0;
}

// The frame walk of an animated face counts the face and its frames, then
// refuses the first item (no item's last word is ever set) before any
// callback sees it; the walk over the level never reaches it, as the
// animated walk stops at its first ready packet.
TEST_F(ZorvaStructure3Faces, AnimatedFrameWalkRefusesEveryItem) {
    const ZorvaEngine *e = engine_.get();
    int entry = -1, face = -1;
    ASSERT_GE(first_ready<ZorvaV1Structure3AnimatedMaterialPacket>(
                  e, zorva_v1_current_level_structure3_animated_material_packet, &entry, &face),
              0)
        << "the synthetic level has an animated face";
    auto packet = std::make_unique<ZorvaV1Structure3AnimatedMaterialPacket>();
    ASSERT_EQ(zorva_v1_current_level_structure3_animated_material_packet(e, entry, face,
                                                                         packet.get()),
              1);
    int items = 0;
    ZorvaV1Structure3ImageVisitReceipt images{};
    ZorvaAnimatedImageWalk walk{e, count_items, &items, &images};
    EXPECT_EQ(zorva_v1_visit_structure3_animated_material_images_for_face(&walk, packet.get()), -1);
    EXPECT_EQ(images.faces_visited, 1u);
    EXPECT_EQ(images.frames_expected, packet->vertex_count);
    EXPECT_EQ(images.frames_delivered, 0u);
    EXPECT_EQ(items, 0);

    // A packet that is not ready, or one without vertices, is refused
    // before it is counted.
    auto unready = std::make_unique<ZorvaV1Structure3AnimatedMaterialPacket>(*packet);
    unready->ready[0] = 0;
    EXPECT_EQ(zorva_v1_visit_structure3_animated_material_images_for_face(&walk, unready.get()), -1);
    unready->ready[0] = 1;
    unready->vertex_count = 0;
    EXPECT_EQ(zorva_v1_visit_structure3_animated_material_images_for_face(&walk, unready.get()), -1);
    EXPECT_EQ(images.faces_visited, 1u);
    EXPECT_EQ(zorva_v1_visit_structure3_animated_material_images_for_face(nullptr, packet.get()), -1);

    EXPECT_EQ(zorva_v1_current_level_visit_structure3_animated_material_images(e, count_items,
                                                                              &items, &images),
              0);
    EXPECT_EQ(images.level, 1);
    EXPECT_EQ(images.size, (uint32_t)e->level_size);
    EXPECT_EQ(images.complete, 0u);
    EXPECT_EQ(images.faces_visited, 0u);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(zorva_v1_current_level_visit_structure3_animated_material_images(e, nullptr, nullptr,
                                                                              nullptr),
              -1);

    ZorvaV1Structure3AnimatedPayloadAnchorReceipt anchors;
    EXPECT_EQ(zorva_v1_current_level_visit_structure3_animated_material_payload_anchors(e, &anchors),
              0);
    EXPECT_EQ(anchors.ready, 1u);
    EXPECT_EQ(anchors.level, 1);
    EXPECT_EQ(anchors.complete, 0u);
    EXPECT_EQ(anchors.frames_walked, 0u);
    EXPECT_EQ(zorva_v1_current_level_visit_structure3_animated_material_payload_anchors(e, nullptr),
              -1);
    EXPECT_EQ(zorva_v1_current_level_visit_structure3_animated_material_payload_anchors(nullptr,
                                                                                        &anchors),
              0);
    EXPECT_EQ(anchors.level, -1);
}

// The payload-anchor item callback finds a frame's descriptor among the
// structure-2 anchors by its image start (and palette start, when it has
// one); a frame whose starts name no anchor is refused.
TEST_F(ZorvaStructure3Faces, AnimatedFramePayloadAnchorLookUp) {
    const ZorvaEngine *e = engine_.get();
    int entry = -1, face = -1;
    ASSERT_GE(first_ready<ZorvaV1Structure3AnimatedMaterialPacket>(
                  e, zorva_v1_current_level_structure3_animated_material_packet, &entry, &face),
              0);
    auto packet = std::make_unique<ZorvaV1Structure3AnimatedMaterialPacket>();
    ASSERT_EQ(zorva_v1_current_level_structure3_animated_material_packet(e, entry, face,
                                                                         packet.get()),
              1);
    ASSERT_EQ(packet->descriptor.valid, 1u);
    const bool palette = packet->descriptor.record.palette_offset != 0;
    struct Case {
        const char *name;
        uint32_t image_shift, palette_shift, valid;
        int answer;
    };
    const Case cases[] = {
        {"the frame's own descriptor", 0, 0, 1, 0},
        {"an image start no anchor has", 2, 0, 1, -1},
        {"a palette start no anchor has", 0, palette ? 2u : 0u, 1, palette ? -1 : 0},
        {"a descriptor that was not built", 0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto item = std::make_unique<ZorvaV1Structure3AnimatedImageItem>();
        item->descriptor = packet->descriptor;
        item->descriptor.record.image_offset += c.image_shift;
        if (palette) item->descriptor.record.palette_offset += c.palette_shift;
        item->descriptor.valid = c.valid;
        ZorvaV1Structure3AnimatedPayloadAnchorReceipt receipt{};
        ZorvaAnimatedPayloadAnchorWalk walk{e, &receipt};
        EXPECT_EQ(zorva_v1_visit_structure3_animated_material_payload_anchor(&walk, item.get()),
                  c.answer);
        EXPECT_EQ(receipt.frames_walked, 1u);
        EXPECT_EQ(receipt.frames_anchored, c.answer == 0 ? 1u : 0u);
    }
}

}  // namespace
