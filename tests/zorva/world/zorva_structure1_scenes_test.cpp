// The structure-1f source scene of the synthetic level 1: the walk hands
// every entry to the callback with its span and family and agrees with the
// level's spatial receipt; the lookup finds one entry through it; a stop
// and a level one byte off end the walk.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/formats/zorva_level_receipts.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/world/zorva_structure1_scenes.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// The edition files are written once for the suite and shared through the statics, while each test
// gets its own engine and catalogue. A test may therefore move the player, flip a level byte or
// change the stored digest without the next test seeing it.
class ZorvaStructure1Scenes : public ::testing::Test {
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
    // The assertions make each step depend on the one before: the catalogue is installed, then the
    // engine is initialised from the shared iso path, then level 1 is loaded. A failure here skips
    // the test body.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.iso.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    }
    // This runs even when SetUp failed, so the shutdown call can also meet an engine whose init or
    // level load did not succeed.
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaStructure1Scenes::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaStructure1Scenes::paths_;

struct Seen {
    // count starts at 0 and only rises, so the default stop_at of -1 matches no call and the walk
    // runs to its end.
    int count = 0, stop_at = -1;
    bool spans_ok = true;
    const ZorvaEngine *engine = nullptr;
};

// The user pointer must be a Seen whose engine is already set, because the digest is recomputed
// from that engine's level bytes. One mismatch clears spans_ok for good, so a later good span
// cannot hide it.
int see(void *user, const ZorvaV1Structure1fSourcePacket *p) {
    auto *s = static_cast<Seen *>(user);
    if (p->span_digest != zorva_v1_fnv1a64(s->engine->level_bytes + p->span_offset, p->span_size))
        s->spans_ok = false;
    // The old count is compared before it is raised. With stop_at 1 the first call compares 0 and
    // returns 0, the second compares 1 and returns 1, and count ends at 2.
    return s->count++ == s->stop_at;
}

TEST_F(ZorvaStructure1Scenes, WalkAndLookup) {
    const ZorvaEngine *e = engine_.get();
    // The stop on the second entry below needs at least two entries.
    ASSERT_GT(e->level->object_count, 1);
    Seen seen;
    seen.engine = e;
    ZorvaV1Structure1fVisitReceipt r;
    ASSERT_EQ(zorva_v1_current_level_visit_structure1f_source_scene(e, see, &seen, &r), 1);
    EXPECT_EQ(seen.count, e->level->object_count);
    EXPECT_TRUE(seen.spans_ok);
    ZorvaLevelSpatialReceipt spatial{};
    zorva_v1_level_structure1f_spatial_receipt(e->level, &spatial);
    EXPECT_EQ(r.low, (uint32_t)spatial.floor_objects);
    EXPECT_EQ(r.high, (uint32_t)spatial.wall_objects);
    EXPECT_EQ(r.trailer.words[0], 0u);  // the receipt's own trailer stays clear

    // A callback that stops on the second entry ends the walk there.
    Seen stop;
    stop.engine = e;
    stop.stop_at = 1;
    EXPECT_EQ(zorva_v1_current_level_visit_structure1f_source_scene(e, see, &stop, &r), 0);
    // The entry that stops the walk is not counted: the callback ran twice, but only the first
    // entry was walked.
    EXPECT_EQ(r.walked, 1u);

    ZorvaV1Structure1fSourcePacket p;
    const int last = e->level->object_count - 1;
    ASSERT_EQ(zorva_v1_current_level_lookup_structure1f_source_entry(e, last, &p), 1);
    EXPECT_EQ(p.entry, last);
    EXPECT_EQ(p.span_offset, (uint32_t)e->level->objects[last].record_file_offset);
    // Exactly one of the two family flags is set, 1 + 0 or 0 + 1.
    EXPECT_EQ(p.family_low + p.family_high, 1u);
    // These are the nearest indices outside the valid range on either side. Such a refusal returns
    // 0 and sets the first trailer word to 1.
    for (int bad : {-1, last + 1}) {
        EXPECT_EQ(zorva_v1_current_level_lookup_structure1f_source_entry(e, bad, &p), 0) << bad;
        EXPECT_EQ(p.trailer.words[0], 1u);
    }
    // A null output gives -1, which keeps it apart from the 0 of an entry that is not found.
    EXPECT_EQ(zorva_v1_current_level_lookup_structure1f_source_entry(e, 0, nullptr), -1);

    // Flipping the lowest bit of one byte in the middle is enough to refuse the level. The same
    // XOR after the checks puts the byte back. A stopped walk also returns 0, but here the
    // receipt's level is -1 as well.
    engine_->level_data[e->level_size / 2] ^= 1;
    EXPECT_EQ(zorva_v1_current_level_visit_structure1f_source_scene(e, nullptr, nullptr, &r), 0);
    EXPECT_EQ(r.level, -1);
    EXPECT_EQ(zorva_v1_current_level_lookup_structure1f_source_entry(e, 0, &p), 0);
    engine_->level_data[e->level_size / 2] ^= 1;
}

// An entry no square refers to must have zero references and -1 in all four coordinates. Offenders
// are counted through user, and returning 0 lets the walk reach every entry.
int check_unreferenced(void *user, const ZorvaV1Structure1cSourcePacket *p) {
    if (!p->referenced && (p->references != 0 || p->first_x != -1 || p->first_y != -1 ||
                           p->last_x != -1 || p->last_y != -1))
        ++*static_cast<int *>(user);
    return 0;
}

// The lookups' callbacks take the wanted ready packet, end the walk with
// it, and let every other packet go by.
TEST(ZorvaStructure1Lookups, ConsumersTakeOnlyTheWantedReadyPacket) {
    ZorvaV1Structure1fSourcePacket slot{}, other{}, wanted{};
    other.ready = 1;
    other.entry = 2;
    wanted.ready = 1;
    wanted.entry = 3;
    wanted.span_size = 12;
    ZorvaStructure1fEntryLookup f{3, &slot, 0};
    EXPECT_EQ(zorva_v1_structure1f_entry_lookup_consumer(&f, &other), 0);
    // This copy differs from the wanted packet only in its ready flag, so the refusal can come
    // from nothing else.
    ZorvaV1Structure1fSourcePacket unready = wanted;
    unready.ready = 0;
    EXPECT_EQ(zorva_v1_structure1f_entry_lookup_consumer(&f, &unready), 0);
    EXPECT_EQ(f.found, 0);
    EXPECT_EQ(zorva_v1_structure1f_entry_lookup_consumer(&f, &wanted), 1);
    EXPECT_EQ(f.found, 1);
    // The slot began zeroed, so 12 shows that the packet's contents were copied into it.
    EXPECT_EQ(slot.span_size, 12u);

    ZorvaV1Structure1cSourcePacket c{};
    c.ready = 1;
    c.entry = 5;
    c.references = 2;
    // This lookup holds its packet by value, where the one above points to a slot. The same packet
    // with entry 5 is passed by while 4 is wanted and taken once 5 is.
    ZorvaStructure1cCellLookup cell{4, {}, 0};
    EXPECT_EQ(zorva_v1_structure1c_cell_lookup_consumer(&cell, &c), 0);
    cell.wanted = 5;
    EXPECT_EQ(zorva_v1_structure1c_cell_lookup_consumer(&cell, &c), 1);
    EXPECT_EQ(cell.found, 1);
    EXPECT_EQ(cell.packet.references, 2u);
    EXPECT_EQ(zorva_v1_structure1c_cell_lookup_consumer(nullptr, &c), 0);
}

TEST_F(ZorvaStructure1Scenes, CollisionEntriesAndTheSquaresReferringToThem) {
    const ZorvaEngine *e = engine_.get();
    int bad_unreferenced = 0;
    ZorvaV1Structure1cVisitReceipt r;
    ASSERT_EQ(zorva_v1_current_level_visit_structure1c_source_scene(e, check_unreferenced,
                                                                    &bad_unreferenced, &r),
              1);
    EXPECT_EQ(bad_unreferenced, 0);
    // The walk covers one entry fewer than the word count. The search below likewise takes a
    // reference of 0 as none, so with 10 words the entries 1 to 9 make 9.
    EXPECT_EQ(r.walked, e->level->geometry.word_count - 1);
    EXPECT_EQ(r.referenced + r.unreferenced, r.walked);
    EXPECT_EQ(r.referencing_squares, e->level->geometry.squares_with_collision_ref);

    // The first square with a collision reference names its entry.
    int sx = -1, sy = -1;
    // The grid is stored row by row, so index 130 is x 2, y 2. The loop ends at the first hit
    // because sx is then no longer negative.
    for (int i = 0; i < 64 * 64 && sx < 0; ++i) {
        const uint32_t ref = e->level->collision_ref[i];
        if (ref != 0 && ref < e->level->geometry.word_count) {
            sx = i % 64;
            sy = i / 64;
        }
    }
    ASSERT_GE(sx, 0);
    ZorvaV1Structure1cCellSource cell;
    ASSERT_EQ(zorva_v1_current_level_lookup_structure1c_cell_source(e, sx, sy, &cell), 1);
    EXPECT_EQ(cell.collision_ref, e->level->collision_ref[sy * 64 + sx]);
    EXPECT_GE(cell.references, 1u);
    // The square found is the first with any usable reference, so it is also the first one
    // referring to its own entry.
    EXPECT_EQ(cell.first_y * 64 + cell.first_x, sy * 64 + sx);  // the first in grid order
    // Each pair steps off one edge. The x of 64 needs its own check, since 0 * 64 + 64 is index
    // 64, the valid square x 0, y 1.
    const struct { int x, y; } outside[] = {{-1, 0}, {0, -1}, {64, 0}, {0, 64}};
    for (const auto &o : outside) {
        EXPECT_EQ(zorva_v1_current_level_lookup_structure1c_cell_source(e, o.x, o.y, &cell), 0);
        EXPECT_EQ(cell.found, 0u);
    }
    EXPECT_EQ(zorva_v1_current_level_visit_structure1c_source_scene(e, nullptr, nullptr, nullptr),
              -1);
}

TEST_F(ZorvaStructure1Scenes, CameraFramingAndFaceMeshReceipts) {
    ZorvaEngine *e = engine_.get();
    e->game.x = 1;
    e->game.y = 1;
    // A facing of 5 comes back as 1, as it does when wrapped over four directions.
    e->game.facing = 5;
    ZorvaV1TransformCameraFramingReceipt framing;
    ASSERT_EQ(zorva_v1_current_level_transform_camera_framing_receipt(e, &framing), 1);
    EXPECT_EQ(framing.facing, 1);
    EXPECT_EQ(framing.square_kind, zorva_v1_level_get_square(e->level, 1, 1));
    EXPECT_EQ(framing.collision_ref, e->level->collision_ref[1 * 64 + 1]);
    e->game.x = 64;  // off the grid
    EXPECT_EQ(zorva_v1_current_level_transform_camera_framing_receipt(e, &framing), 0);
    EXPECT_EQ(framing.level, -1);

    ZorvaV1Structure1fFaceMeshReceipt mesh;
    ZorvaStructure3AttachmentReceipt attachment{};
    zorva_v1_level_structure3_attachment_receipt(e->level, &attachment);
    // The expected result is worked out from the attachment receipt, so the check holds whether or
    // not this level's attachments are usable. The match flag is 1 in either case and drops to 0
    // only for the changed level below.
    const int usable = attachment.ready && attachment.ready_again && !attachment.reserved;
    EXPECT_EQ(zorva_v1_current_level_structure1f_face_mesh_receipt(e, &mesh), usable);
    EXPECT_EQ(mesh.match, 1u);
    e->level_data[e->level_size / 2] ^= 1;
    EXPECT_EQ(zorva_v1_current_level_structure1f_face_mesh_receipt(e, &mesh), 0);
    EXPECT_EQ(mesh.match, 0u);
    e->level_data[e->level_size / 2] ^= 1;
}

TEST_F(ZorvaStructure1Scenes, DirectMeshBindingHoldsTheTargetOfItsFace) {
    ZorvaEngine *e = engine_.get();
    // Floor families are refused by their family; every wall family binds
    // its model's face with a valid capture target for that very face.
    auto target = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    const uint64_t file_digest = zorva_v1_tools_fnv1a64(e->level_bytes, e->level_size);
    int walls = 0;
    // The loop starts one below the first object and ends one past the last, so both out-of-range
    // indices are tried. The range tests come first in the condition and keep objects[i] from
    // being read there. A wall whose relation is unresolved is expected to be refused too.
    for (int i = -1; i <= e->level->object_count; ++i) {
        const bool wall = i >= 0 && i < e->level->object_count && e->level->objects[i].family >= 3 &&
                          e->level->objects[i].relation_resolved;
        ZorvaV1Structure1fDirectMeshBinding binding;
        EXPECT_EQ(zorva_v1_engine_build_structure1f_direct_mesh_binding(e, i, &binding),
                  wall ? 1 : 0)
            << i;
        EXPECT_EQ(zorva_v1_engine_build_structure1f_transform_capture_target(e, i, target.get()),
                  wall ? 1 : 0)
            << i;
        if (!wall) {
            EXPECT_EQ(binding.level, -1) << i;
            EXPECT_EQ(binding.preset, 1u) << i;
            EXPECT_EQ(target->trailer.words[0], 1u) << i;
            continue;
        }
        ++walls;
        const ZorvaLevelObject &o = e->level->objects[i];
        EXPECT_EQ(binding.target.valid, 1u) << i;
        EXPECT_EQ(binding.target.level_index, 1) << i;
        // The target names the object's model and face selector, not the object index i.
        EXPECT_EQ(binding.target.entry_index, o.model) << i;
        EXPECT_EQ(binding.target.face_ordinal, o.face_selector) << i;
        EXPECT_EQ(binding.target.dgn_fnv1a64, file_digest) << i;
    }
    // Without this the loop would pass on a level where no wall was ever bound.
    EXPECT_GT(walls, 0);
    EXPECT_EQ(zorva_v1_engine_build_structure1f_direct_mesh_geometry_packet(e, 0, nullptr), -1);
}

TEST_F(ZorvaStructure1Scenes, DirectMeshBindingHashesTheLevelFileOncePerLoad) {
    ZorvaEngine *e = engine_.get();
    int wall = -1;
    for (int i = 0; i < e->level->object_count && wall < 0; ++i)
        if (e->level->objects[i].family >= 3 && e->level->objects[i].relation_resolved) wall = i;
    ASSERT_GE(wall, 0);
    const uint64_t file_digest = zorva_v1_tools_fnv1a64(e->level_bytes, e->level_size);
    ASSERT_EQ(e->level_file_digest.digest, file_digest);
    // The digest kept at load is the one a bind names...
    e->level_file_digest.digest = 0x5EED;
    ZorvaV1Structure1fDirectMeshBinding binding;
    ASSERT_EQ(zorva_v1_engine_build_structure1f_direct_mesh_binding(e, wall, &binding), 1);
    EXPECT_EQ(binding.target.dgn_fnv1a64, 0x5EEDu);
    // ...only while it belongs to this load and these bytes.
    ++e->level_load_generation;
    ASSERT_EQ(zorva_v1_engine_build_structure1f_direct_mesh_binding(e, wall, &binding), 1);
    EXPECT_EQ(binding.target.dgn_fnv1a64, file_digest);
    // The generation is restored first, so that the size, now one byte short, is the only thing
    // that disagrees.
    --e->level_load_generation;
    e->level_file_digest.size -= 1;
    ASSERT_EQ(zorva_v1_engine_build_structure1f_direct_mesh_binding(e, wall, &binding), 1);
    EXPECT_EQ(binding.target.dgn_fnv1a64, file_digest);
}

}  // namespace
