// The writer's structure-3 capture consumed into the engine on the
// synthetic level 1: the runtime source and its render packet, refusals
// that keep the old source, the tie to the owning cell, the TK.BIN
// receipts, and the launcher's intakes on its own engine, which release
// the lanes they read on every path (the leak check sees any they keep).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zorva/tools/zorva_engine_targets.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/formats/zorva_meshes.h"
#include "zorva/tools/zorva_structure3_consume.h"
#include "zorva/tools/zorva_structure3_fixture.h"
#include "zorva/world/zorva_structure3_route.h"
#include "zorva/tools/zorva_structure3_targets.h"

namespace {

using zorva_structure3_fixture::u8;

class ZorvaStructure3Consume : public zorva_structure3_fixture::Level {
protected:
    // The host intake of the files' capture, then the consumption.
    int consume(const gktest::ZorvaStructure3CaptureFiles &files, ZorvaV1Structure3Capture *kept) {
        // Built anew from the files given, so that changed lanes or a changed session come with a
        // manifest that agrees with them.
        const std::string manifest = gktest::zorva_structure3_manifest(target_, files);
        *kept = admitted(files);
        ZorvaV1Structure3HostReceipt r;
        // Keeps a failed intake apart from the consumption's own 0. A test that expects 0 thereby
        // also shows that the intake accepted the capture and the engine refused it.
        if (host_intake(manifest, *kept, &r) != 1) return -1;
        // The engine gets the caller's record, not a local one that would be gone on return. The
        // launcher's startup intake below shows that a source can keep the address of such a
        // record as its handle.
        return zorva_v1_engine_consume_structure3_capture(engine_.get(), &r.manifest, &r.bind,
                                                          kept);
    }
};

TEST_F(ZorvaStructure3Consume, CapturedFaceBecomesTheRuntimeSource) {
    ZorvaEngine *e = engine_.get();
    ZorvaV1Structure3RenderPacket packet;
    // The baseline: until a capture is consumed there is no packet to give.
    EXPECT_EQ(zorva_v1_current_level_structure3_render_packet(e, &packet), 0);
    ZorvaV1Structure3Capture capture;
    ASSERT_EQ(consume(files_, &capture), 1);

    const ZorvaV1Structure3CaptureSource &s = e->capture_source;
    EXPECT_EQ(s.present, 1u);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.entry, (int32_t)target_.entry_index);
    EXPECT_EQ(s.face, (int32_t)target_.face_ordinal);
    // Consumption neither ties the face to a cell nor marks it as waiting for that. Both are
    // separate steps, shown in the correlation test.
    EXPECT_EQ(s.structure1a_correlation_pending, 0u);
    EXPECT_EQ(s.correlation.structure1a_correlated, 0u);
    // The face as the level's extraction gives it.
    ZorvaMeshEntrySummary summary;
    // The extraction is called twice. This first call passes no buffers and serves only to learn
    // the counts; the second fills vectors of just that size and has to return 0.
    zorva_v1_level_extract_structure3_mesh_entry(e->level, e->level_bytes, e->level_size, s.entry,
                                                 nullptr, 0, nullptr, 0, nullptr, 0, &summary);
    // Normals are counted by face, not by vertex, so n takes its size from face_count.
    std::vector<ZorvaMeshVertex> v((size_t)summary.vertex_count), n((size_t)summary.face_count);
    std::vector<ZorvaMeshFace> f((size_t)summary.face_count);
    ASSERT_EQ(zorva_v1_level_extract_structure3_mesh_entry(
                  e->level, e->level_bytes, e->level_size, s.entry, v.data(), summary.vertex_count,
                  f.data(), summary.face_count, n.data(), summary.face_count, &summary),
              0);
    const ZorvaMeshFace &face = f[(size_t)s.face];
    EXPECT_EQ(std::memcmp(s.face_record, &face, sizeof face), 0);
    // A triangle is stored as a quad whose last index repeats: 4, 7, 9, 9 has three corners and 4,
    // 7, 9, 12 has four.
    const uint32_t corners = face.indexes[2] == face.indexes[3] ? 3 : 4;
    EXPECT_EQ(s.vertex_count, corners);
    for (uint32_t k = 0; k < 4; ++k) {
        // For a triangle the fourth slot of the source must be zero, not a second copy of the
        // third corner.
        const ZorvaMeshVertex want = k < corners ? v[face.indexes[k]] : ZorvaMeshVertex{0, 0, 0};
        EXPECT_EQ(s.vertices[k][0], want.x) << k;
        EXPECT_EQ(s.vertices[k][1], want.y) << k;
        EXPECT_EQ(s.vertices[k][2], want.z) << k;
    }
    EXPECT_EQ(s.normal[0], n[(size_t)s.face].x);
    EXPECT_EQ(s.normal[2], n[(size_t)s.face].z);
    // Copies of the lanes, owned by the engine.
    for (int i = 0; i < 6; ++i) {
        // Stops the test on a wrong size, since the comparison below would otherwise read past the
        // end of the shorter buffer.
        ASSERT_EQ(s.span_sizes[i], files_.lanes[i].size()) << i;
        // Equal bytes at a different address show that the engine made its own copy and does not
        // lean on the capture's lanes.
        EXPECT_NE(s.spans[i], capture.lanes[i].bytes) << i;
        EXPECT_EQ(std::memcmp(s.spans[i], files_.lanes[i].data(), s.span_sizes[i]), 0) << i;
    }
    EXPECT_EQ(s.bundle_fnv1a64, capture.capture_bundle_fnv1a64);
    EXPECT_EQ(s.trace_order_fnv1a64, capture.capture_trace_order_fnv1a64);

    ASSERT_EQ(zorva_v1_current_level_structure3_render_packet(e, &packet), 1);
    EXPECT_EQ(packet.entry, s.entry);
    EXPECT_EQ(packet.vertex_count, corners);
    // The packet holds the same pointer as the source, not another copy, so it is good only for as
    // long as the engine keeps this source.
    EXPECT_EQ(packet.spans[5], s.spans[5]);
    ZorvaV1Vdp1CommandVramReceipt command;
    EXPECT_EQ(zorva_v1_current_level_structure3_vdp1_command_vram_receipt(e, &command), 1);
    // The receipt gives the command's place in the captured VRAM, which must be where the fixture
    // laid it.
    EXPECT_EQ(command.first_offset, (int32_t)gktest::ZorvaStructure3CaptureLayout::command_at);
    ZorvaV1Vdp1VramWindowReceipt window;
    EXPECT_EQ(zorva_v1_current_level_structure3_vdp1_vram_window_receipt(e, &window), 1);
}

TEST_F(ZorvaStructure3Consume, SecondConsumptionReplacesTheFirst) {
    ZorvaV1Structure3Capture first, second;
    ASSERT_EQ(consume(files_, &first), 1);
    gktest::ZorvaStructure3CaptureFiles other = files_;
    // One lane and the session differ from the first capture. The consume helper builds a new
    // manifest from them, so the second capture is accepted in its own right.
    other.lanes[3] = "another transform state";
    other.session += 1;
    ASSERT_EQ(consume(other, &second), 1);
    const ZorvaV1Structure3CaptureSource &s = engine_->capture_source;
    // The size is asserted first so that the comparison stays inside both buffers.
    ASSERT_EQ(s.span_sizes[3], other.lanes[3].size());
    EXPECT_EQ(std::memcmp(s.spans[3], other.lanes[3].data(), s.span_sizes[3]), 0);
    EXPECT_EQ(s.session_fnv1a64, other.session);
}

TEST_F(ZorvaStructure3Consume, IncoherentSnapshotsAreNotReady) {
    using L = gktest::ZorvaStructure3CaptureLayout;
    // The unedited capture is ready, so each refusal below follows from its own change.
    const ZorvaV1Structure3Capture writers = admitted(files_);
    EXPECT_EQ(zorva_v1_structure3_capture_vdp1_snapshot_ready(&writers), 1);
    // Each change is made before the capture record is built from the files. 0x7FFFF is one byte
    // less than the 0x80000 of VDP1 VRAM. The second command goes to 0x4008, 8 bytes past a
    // multiple of 32, so a search in steps of one command would not see it. The last two rows
    // alter VRAM and leave the texture and command lanes as they were.
    struct Case {
        const char *what;
        void (*change)(gktest::ZorvaStructure3CaptureFiles &);
    } cases[] = {
        {"VRAM one byte short", [](gktest::ZorvaStructure3CaptureFiles &f) { f.lanes[2].resize(0x7FFFF); }},
        {"a 64-byte command",
         [](gktest::ZorvaStructure3CaptureFiles &f) { f.lanes[5] += f.lanes[5]; }},
        {"the command twice in VRAM",
         [](gktest::ZorvaStructure3CaptureFiles &f) { f.lanes[2].replace(0x4008, 32, f.lanes[5]); }},
        {"a texture other than VRAM's",
         [](gktest::ZorvaStructure3CaptureFiles &f) { f.lanes[2][L::texture_at + 3] ^= 1; }},
        {"no command in VRAM",
         [](gktest::ZorvaStructure3CaptureFiles &f) { f.lanes[2][L::command_at + 1] ^= 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the writer's files again, so no row sees the change of the one
        // before.
        gktest::ZorvaStructure3CaptureFiles f = files_;
        c.change(f);
        const ZorvaV1Structure3Capture capture = admitted(f);
        EXPECT_EQ(zorva_v1_structure3_capture_vdp1_snapshot_ready(&capture), 0);
    }
    // Consumed after a good one: refused, and the good one stays.
    ZorvaV1Structure3Capture good, twice;
    ASSERT_EQ(consume(files_, &good), 1);
    // Remembers the address, not the content: an engine that dropped the old source and built an
    // equal one would most likely show another pointer.
    const uint8_t *kept = engine_->capture_source.spans[2];
    gktest::ZorvaStructure3CaptureFiles f = files_;
    f.lanes[2].replace(0x4008, 32, f.lanes[5]);
    // The answer is 0 and not the helper's -1, so the host intake bound this capture and it was
    // the engine that found the snapshot incoherent.
    EXPECT_EQ(consume(f, &twice), 0);
    EXPECT_EQ(engine_->capture_source.spans[2], kept);
    // The digest is still that of the good capture, so nothing of the refused one was mixed into
    // the old source.
    EXPECT_EQ(engine_->capture_source.bundle_fnv1a64, good.capture_bundle_fnv1a64);
}

TEST_F(ZorvaStructure3Consume, ChangedLevelByteRefusesAndKeepsTheOldSource) {
    ZorvaEngine *e = engine_.get();
    ZorvaV1Structure3Capture capture;
    ASSERT_EQ(consume(files_, &capture), 1);
    ZorvaV1Structure3HostReceipt r;
    // The binding is made while the level is whole. The refusal after the byte changes therefore
    // shows that consumption checks the level itself and does not rely on an earlier binding.
    ASSERT_EQ(host_intake(manifest_, capture, &r), 1);
    const uint8_t *kept = e->capture_source.spans[0];
    uint8_t *byte = e->level_data + e->level_size / 3;
    *byte ^= 0x40;
    // The flip is made before this call and undone after it, since x ^ 0x40 ^ 0x40 is x again. The
    // level has to be whole for the unbound case below, so that it is refused for its own reason.
    EXPECT_EQ(zorva_v1_engine_consume_structure3_capture(e, &r.manifest, &r.bind, &capture), 0);
    *byte ^= 0x40;
    EXPECT_EQ(e->capture_source.spans[0], kept);
    EXPECT_EQ(e->capture_source.present, 1u);
    // A binding record that did not bind is refused too.
    ZorvaV1Structure3BindImport unbound = r.bind;
    unbound.bound = 0;
    EXPECT_EQ(zorva_v1_engine_consume_structure3_capture(e, &r.manifest, &unbound, &capture), 0);
    EXPECT_EQ(e->capture_source.spans[0], kept);
}

TEST_F(ZorvaStructure3Consume, CorrelationWaitsForPendingThenTiesTheCell) {
    ZorvaEngine *e = engine_.get();
    ZorvaV1Structure3Capture capture;
    ASSERT_EQ(consume(files_, &capture), 1);
    // The candidate below is copied from this object and from the level's own tables, so that it
    // agrees with the level in the fields it names.
    const ZorvaLevelObject &o = e->level->objects[entry_];
    ZorvaV1Structure1aStructure3Candidate c{};
    c.structure1f_entry_index = entry_;
    c.owner_x = o.owner_x;
    c.owner_y = o.owner_y;
    c.structure1f_family = o.family;
    c.structure1f_tag = o.tag;
    c.structure1f_face_selector = o.face_selector;
    c.structure1a_index = o.structure1a_index;
    c.valid = 1;
    // The kind is not kept in the object: it is the first value of the model row that the object's
    // index points to.
    c.structure1a_kind = e->level->models[o.structure1a_index][0];
    c.proof[0] = c.proof[1] = 1;
    c.structure3_model_index = o.model;
    c.z_rotation = o.transform_selector;
    // The size and hash of the structure-3 payload tie the candidate to this level's data, not
    // just to a cell with the same numbers.
    c.structure3_payload_size = (uint32_t)e->level->structure3_census.capacity;
    c.structure3_payload_fnv1a32 = e->level->structure3_census.fnv1a32;
    ZorvaV1Structure1aStructure3CaptureTarget t;
    // Turns the candidate and the captured face into one target. It is asserted because the rest
    // of the test compares against it.
    ASSERT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_build(
                  e->level, e->level_bytes, e->level_size, 1, 1, &c, (int)target_.entry_index,
                  (int)target_.face_ordinal, &t),
              1);
    ZorvaV1Structure3CorrelationReceipt r;
    // The target fits the source, as source_matched shows, and is still refused, because nothing
    // has marked the source as waiting for a tie.
    EXPECT_EQ(zorva_v1_engine_bind_structure1a_structure3_runtime_correlation(e, &t, &r), 0);
    EXPECT_EQ(r.source_matched, 1u);
    EXPECT_EQ(r.pending, 0u);

    // Set by hand here, since consumption leaves it at 0. With the mark in place, the next
    // refusals come from the targets alone.
    e->capture_source.structure1a_correlation_pending = 1;
    ZorvaV1Structure1aStructure3CaptureTarget moved = t;
    moved.owner_x += 1;
    // A refused target must leave the mark standing, or the good target further down would no
    // longer be accepted.
    EXPECT_EQ(zorva_v1_engine_bind_structure1a_structure3_runtime_correlation(e, &moved, &r), 0);
    ZorvaV1Structure1aStructure3CaptureTarget other_face = t;
    // Same cell but the next face, so both the cell and the captured face have to agree.
    other_face.target.face_ordinal += 1;
    EXPECT_EQ(zorva_v1_engine_bind_structure1a_structure3_runtime_correlation(e, &other_face, &r), 0);
    EXPECT_EQ(e->capture_source.correlation.structure1a_correlated, 0u);

    ASSERT_EQ(zorva_v1_engine_bind_structure1a_structure3_runtime_correlation(e, &t, &r), 1);
    EXPECT_EQ(r.correlated, 1u);
    const ZorvaV1Structure3CaptureSource &s = e->capture_source;
    // The tie uses up the mark, which is why the same target is refused when it is offered again
    // below.
    EXPECT_EQ(s.structure1a_correlation_pending, 0u);
    EXPECT_EQ(s.correlation.structure1a_correlated, 1u);
    EXPECT_EQ(s.correlation.owner_x, o.owner_x);
    EXPECT_EQ(s.correlation.structure1f_entry_index, entry_);
    EXPECT_EQ(s.correlation.structure3_model_index, o.model);
    ZorvaV1Structure3RenderPacket packet;
    // Asked for after the tie, the packet now carries the owning cell as well as the face.
    ASSERT_EQ(zorva_v1_current_level_structure3_render_packet(e, &packet), 1);
    EXPECT_EQ(packet.correlation.structure1a_correlated, 1u);
    EXPECT_EQ(packet.correlation.owner_y, o.owner_y);
    // Once tied, it waits again for a mark.
    EXPECT_EQ(zorva_v1_engine_bind_structure1a_structure3_runtime_correlation(e, &t, &r), 0);
    EXPECT_EQ(zorva_v1_structure1a_structure3_capture_target_equal(&t, &t), 1);
    // The target is equal to itself and differs from one whose owner_x is 1 higher, so the
    // comparison covers the cell.
    EXPECT_EQ(zorva_v1_structure1a_structure3_capture_target_equal(&t, &moved), 0);
}

TEST_F(ZorvaStructure3Consume, TkBinReceipts) {
    ZorvaEngine *e = engine_.get();
    ZorvaV1TkBinVdp1RegisterTableReceipt table;
    ZorvaV1TkBinVdp1StateRouteReceipt route;
    ZorvaV1TkBinVdp1StateWriteReceipt write;
    ASSERT_EQ(zorva_v1_engine_tk_bin_vdp1_register_table_receipt(e, &table), 1);
    EXPECT_EQ(table.first_offset, (int32_t)gktest::kZorvaTkRegisterTableAt);
    EXPECT_EQ(table.head.size, tk_bin_.size());
    ASSERT_EQ(zorva_v1_engine_tk_bin_vdp1_state_route_receipt(e, &route), 1);
    EXPECT_EQ(route.pool_offset, (int32_t)gktest::kZorvaTkStatePoolAt);
    // The route counts 21 loads in the fixture's file. The last variant below takes one away to
    // show that 20 are not enough.
    EXPECT_EQ(route.loads, 21u);
    EXPECT_EQ(route.register_loads, 6u);
    EXPECT_EQ(route.vram_base_loads, 1u);
    ASSERT_EQ(zorva_v1_engine_tk_bin_vdp1_state_write_receipt(e, &write), 1);
    EXPECT_EQ(write.vram_base, 1u);

    // Variants of the file, each given its own catalogue row.
    std::string twice = tk_bin_;
    // Puts a second copy of the 32-byte register table into the file without changing its length.
    twice.replace(0x7C100, 32, tk_bin_.substr(gktest::kZorvaTkRegisterTableAt, 32));
    // Holds 0x7D4BF bytes, so the last one kept is at offset 0x7D4BE.
    const std::string short_by_one = tk_bin_.substr(0, 0x7D4BF);
    std::string twenty = tk_bin_;
    // The loads stand two bytes apart from 0x100 before the pool, counted from 0. The last of the
    // 21 is number 20, at the pool less 0x100 plus 40, which is 0xD8 bytes before the pool.
    const size_t last_load = gktest::kZorvaTkStatePoolAt - 0x100 + 2 * 20;
    twenty[last_load] = 0;  // no longer a load
    twenty[last_load + 1] = 0;
    std::string error;
    // The variants need rows of their own, since a file the catalogue does not know is not read.
    // Without them each refusal would come from the catalogue and not from the change in the file.
    ASSERT_TRUE(catalogue_.install(catalogue_text({twice, short_by_one, twenty}), &error)) << error;
    const std::string path = paths_.extracted + "/TK.BIN";

    ASSERT_TRUE(gktest::write_file(path, twice));
    // The receipts follow what is on disk at the time of the call: the file is rewritten under a
    // running engine and the next receipt shows it.
    EXPECT_EQ(zorva_v1_engine_tk_bin_vdp1_register_table_receipt(e, &table), 0);
    EXPECT_EQ(table.occurrences, 2u);
    EXPECT_EQ(table.first_offset, (int32_t)gktest::kZorvaTkRegisterTableAt);
    // found stays 1 and the first place is still given, yet the call returns 0. The table has to
    // occur exactly once.
    EXPECT_EQ(table.found, 1u);

    ASSERT_TRUE(gktest::write_file(path, short_by_one));
    EXPECT_EQ(zorva_v1_engine_tk_bin_vdp1_state_write_receipt(e, &write), 0);
    // The file was read and only its length is refused, so the fault is not in the catalogue row.
    EXPECT_EQ(write.head.read, 1u);
    EXPECT_EQ(write.long_enough, 0u);
    // The same short file is enough for the route receipt, so the length demand belongs to the
    // write receipt alone.
    EXPECT_EQ(zorva_v1_engine_tk_bin_vdp1_state_route_receipt(e, &route), 1);

    ASSERT_TRUE(gktest::write_file(path, twenty));
    EXPECT_EQ(zorva_v1_engine_tk_bin_vdp1_state_route_receipt(e, &route), 0);
    EXPECT_EQ(route.loads, 20u);
    // The pool itself is untouched and found once, which leaves the missing load as the reason for
    // the refusal.
    EXPECT_EQ(route.pool_occurrences, 1u);

    // A file the catalogue does not know is not read at all.
    ASSERT_TRUE(gktest::write_file(path, tk_bin_ + "x"));
    EXPECT_EQ(zorva_v1_engine_tk_bin_vdp1_register_table_receipt(e, &table), 0);
    EXPECT_EQ(table.head.read, 0u);
    // -1 stands for no place found, because 0 would be a valid offset into a file.
    EXPECT_EQ(table.first_offset, -1);
}

// The launcher's own engine on the same folder.
class ZorvaStructure3Launcher : public ZorvaStructure3Consume {
protected:
    // The order matters: the base makes the folder and files, the launcher opens that folder, the
    // new game gives it an engine and a level, and only then can the capture target be written
    // from them. A failed assertion here keeps gtest from running the test body, but TearDown
    // still runs.
    void SetUp() override {
        ZorvaStructure3Consume::SetUp();
        ASSERT_EQ(zorva_v1_launcher_init(paths_.extracted.c_str()), 0);
        ZorvaDungeonStart start;
        ASSERT_EQ(zorva_v1_launcher_start_retail_new_game(&start), 1);
        // Borrowed from the launcher. It must not be used after the launcher is shut down.
        launcher_ = zorva_v1_launcher_get_engine();
        ASSERT_NE(launcher_, nullptr);
        const std::string path = out_.file("direct_face.txt");
        auto written = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
        ASSERT_EQ(zorva_v1_engine_write_structure1f_direct_face_capture_target(
                      launcher_, entry_, path.c_str(), written.get()),
                  1);
        // Reads the target back from disk, so the tests hand the intakes the same text a user of
        // the written file would have.
        ASSERT_TRUE(gktest::read_file(path, &direct_));
        ASSERT_TRUE(gktest::write_zorva_structure3_lanes(out_.path(), files_, &lane_paths_));
        // These pointers borrow from lane_paths_, which must stay unchanged for the rest of the
        // test.
        for (int i = 0; i < 6; ++i) paths_c_[i] = lane_paths_[i].c_str();
        const ZorvaV1Structure3Capture record = gktest::zorva_structure3_capture_record(files_);
        // Built from the writer's own digests with the proof set, so this attestation agrees with
        // the lanes just written.
        proven_.capture_session_fnv1a64 = files_.session;
        proven_.capture_bundle_fnv1a64 = record.capture_bundle_fnv1a64;
        proven_.capture_trace_order_fnv1a64 = record.capture_trace_order_fnv1a64;
        proven_.execution_proven = 1;
    }
    // Undoes SetUp in reverse, the launcher before the base. The last test has already shut the
    // launcher down by itself, so a second shutdown has to be harmless.
    void TearDown() override {
        zorva_v1_launcher_shutdown();
        ZorvaStructure3Consume::TearDown();
    }
    // Fixes the entry, the direct-face text and the writer's lanes, and leaves the structure-3
    // text and the attestation to the caller.
    int raw_intake(const std::string &structure3, const ZorvaV1Structure3ProducerAttestation &a,
                   ZorvaV1LauncherDirectFaceIntake *intake) {
        return zorva_v1_launcher_dgn_direct_face_raw_capture_intake(
            entry_, direct_.data(), direct_.size(), structure3.data(), structure3.size(), paths_c_,
            &a, intake);
    }
    ZorvaEngine *launcher_ = nullptr;
    // The direct-face target as text, passed by pointer and size to each direct-face intake.
    std::string direct_;
    std::array<std::string, ZORVA_STRUCTURE3_LANES> lane_paths_;
    const char *paths_c_[ZORVA_STRUCTURE3_LANES] = {};
    ZorvaV1Structure3ProducerAttestation proven_{};
};

TEST_F(ZorvaStructure3Launcher, DirectFaceIntakesReachTheMaterialAndItsPixels) {
    auto intake = std::make_unique<ZorvaV1LauncherDirectFaceIntake>();
    ASSERT_EQ(zorva_v1_launcher_dgn_direct_face_capture_intake(entry_, direct_.data(),
                                                               direct_.size(), intake.get()),
              1);
    EXPECT_EQ(intake->manifest.status, 3);
    EXPECT_EQ(intake->state_write_valid, 1u);
    // A null receipt gives -1 here too, not the 0 of a refused text.
    EXPECT_EQ(zorva_v1_launcher_dgn_direct_face_capture_intake(entry_, direct_.data(),
                                                               direct_.size(), nullptr),
              -1);

    ASSERT_EQ(raw_intake(manifest_, proven_, intake.get()), 1);
    EXPECT_EQ(intake->consumed, 1u);
    EXPECT_EQ(intake->material.status, 4);
    EXPECT_EQ(intake->material.raw.status, 4);
    EXPECT_NE(intake->material.texture_fnv1a64, 0u);
    // The lanes are released even on success. The engine can still use the capture because it has
    // copies of its own, but this receipt can no longer serve the decode below.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(intake->raw.raw.owned[i], nullptr) << i;
    EXPECT_EQ(launcher_->capture_source.present, 1u);

    // The decode, against a receipt whose lanes the test still holds.
    auto raw = std::make_unique<ZorvaV1Structure3RawHostReceipt>();
    // The host intake is called directly because, unlike the launcher's, it leaves the lanes in
    // the receipt until the test releases them.
    ASSERT_EQ(zorva_v1_dgn_structure3_raw_capture_host_intake(
                  launcher_->level, launcher_->level_bytes, launcher_->level_size, 1,
                  manifest_.data(), manifest_.size(), paths_c_, &proven_, raw.get()),
              1);
    ZorvaV1Structure1fVdp1MaterialBind material;
    EXPECT_EQ(zorva_v1_engine_bind_structure1f_vdp1_material_capture(
                  launcher_, entry_, direct_.data(), direct_.size(), raw.get(), &material),
              1);
    EXPECT_EQ(material.status, 4);
    using L = gktest::ZorvaStructure3CaptureLayout;
    // Holds one 16-bit value for each pixel. The calls below pass its size as a number of pixels,
    // not of bytes.
    uint16_t pixels[L::width * L::height];
    const auto codes = gktest::zorva_structure3_colour_codes();
    auto decode = std::make_unique<ZorvaV1Structure1fVdp1LookupDecode>();
    ASSERT_EQ(zorva_v1_engine_decode_structure1f_vdp1_lookup_texture(
                  launcher_, entry_, direct_.data(), direct_.size(), raw.get(), pixels,
                  L::width * L::height, codes.data(), codes.size(), decode.get()),
              1);
    EXPECT_EQ(decode->colour_codes_match, 1u);
    const std::string texture = gktest::zorva_structure3_texture();
    for (size_t i = 0; i < (size_t)L::width * L::height; ++i) {
        const uint8_t byte = (uint8_t)texture[i / 2];
        // Each byte holds two pixels, the high half first. A byte of 0x3A at index 0 gives
        // codes[3] for pixel 0 and codes[10] for pixel 1.
        const uint8_t nibble = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        ASSERT_EQ(pixels[i], codes[nibble]) << i;
    }
    std::array<uint16_t, 16> others = codes;
    // One of the 16 expected codes is changed. The decode still returns 1 and only the match flag
    // falls to 0, so a difference is reported and not refused.
    others[15] ^= 1;
    EXPECT_EQ(zorva_v1_engine_decode_structure1f_vdp1_lookup_texture(
                  launcher_, entry_, direct_.data(), direct_.size(), raw.get(), pixels,
                  L::width * L::height, others.data(), others.size(), decode.get()),
              1);
    EXPECT_EQ(decode->colour_codes_match, 0u);
    // Another face's capture: the raw bind stops at the identity.
    ZorvaV1Structure1fDirectFaceRawBind bind;
    ZorvaV1Structure3RawHostReceipt *r = raw.get();
    // Changes the receipt in memory and leaves its lanes alone, so that only the face's identity
    // no longer fits.
    r->host.manifest.face_row_fnv1a32 ^= 1;
    EXPECT_EQ(zorva_v1_engine_bind_structure1f_direct_face_raw_capture(
                  launcher_, entry_, direct_.data(), direct_.size(), r, &bind),
              0);
    EXPECT_EQ(bind.status, 3);
    // The faults are left to pile up to show the order of the checks. With the identity wrong the
    // status is 3; with the binding gone as well it is 2; with empty text on top it is 1. The
    // earliest check that fails decides.
    r->host.bind.bound = 0;
    EXPECT_EQ(zorva_v1_engine_bind_structure1f_direct_face_raw_capture(
                  launcher_, entry_, direct_.data(), direct_.size(), r, &bind),
              0);
    EXPECT_EQ(bind.status, 2);
    EXPECT_EQ(zorva_v1_engine_bind_structure1f_direct_face_raw_capture(
                  launcher_, entry_, "", 0, r, &bind),
              0);
    EXPECT_EQ(bind.status, 1);
    // The edits above did not touch the lanes this receipt owns, so they still have to be released
    // here.
    zorva_v1_dgn_structure3_raw_capture_host_receipt_release(raw.get());
}

TEST_F(ZorvaStructure3Launcher, IntakesReleaseTheirLanesOnEveryPath) {
    gktest::ZorvaStructure3CaptureFiles twice = files_;
    twice.lanes[2].replace(0x4008, 32, twice.lanes[5]);
    // Made for the changed lanes, so the manifest agrees with them and is not what stops this
    // capture.
    const std::string twice_manifest = gktest::zorva_structure3_manifest(target_, twice);
    ZorvaV1Structure3ProducerAttestation claimed = proven_;
    claimed.execution_proven = 0;
    ZorvaV1Structure3ProducerAttestation twice_attestation = proven_;
    // Only the bundle digest is taken anew, because only lane bytes changed. The session and the
    // order of the trace are those of the writer's capture.
    twice_attestation.capture_bundle_fnv1a64 =
        gktest::zorva_structure3_capture_record(twice).capture_bundle_fnv1a64;
    // Each case's lanes: the writer's, one of them missing, or the
    // incoherent snapshot's written beside them.
    const char *missing[ZORVA_STRUCTURE3_LANES], *incoherent[ZORVA_STRUCTURE3_LANES];
    // A named string, since the missing array keeps a pointer into it for the whole loop.
    const std::string no_lane = out_.file("no such lane");
    std::array<std::string, ZORVA_STRUCTURE3_LANES> twice_paths;
    // A folder of their own keeps these lanes from overwriting the writer's files, which the other
    // cases still read.
    const std::string twice_dir = out_.file("twice");
    std::error_code ec;
    std::filesystem::create_directories(twice_dir, ec);
    ASSERT_FALSE(ec);
    ASSERT_TRUE(gktest::write_zorva_structure3_lanes(twice_dir, twice, &twice_paths));
    for (int i = 0; i < 6; ++i) {
        missing[i] = paths_c_[i];
        incoherent[i] = twice_paths[i].c_str();
    }
    // Five lanes exist and one does not, so the intake has buffers to give back when it refuses.
    missing[4] = no_lane.c_str();
    // The rows fail at different depths: no manifest at all, a lane that cannot be read, a claim
    // without proof, and a snapshot whose VRAM holds the command twice.
    struct Case {
        const char *what;
        std::string manifest;
        const ZorvaV1Structure3ProducerAttestation *attestation;
        const char *const *paths;
    } cases[] = {
        {"only claimed", manifest_, &claimed, paths_c_},
        {"a lane missing", manifest_, &proven_, missing},
        {"no manifest", "", &proven_, paths_c_},
        {"a snapshot with the command twice", twice_manifest, &twice_attestation, incoherent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto intake = std::make_unique<ZorvaV1LauncherDirectFaceIntake>();
        EXPECT_EQ(zorva_v1_launcher_dgn_direct_face_raw_capture_intake(
                      entry_, direct_.data(), direct_.size(), c.manifest.data(), c.manifest.size(),
                      c.paths, c.attestation, intake.get()),
                  0);
        EXPECT_EQ(intake->consumed, 0u);
        // Null pointers show that the intake let go of its lanes itself, so the caller has nothing
        // to release.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(intake->raw.raw.owned[i], nullptr) << i;
        auto startup = std::make_unique<ZorvaV1Structure3RawHostReceipt>();
        // The same inputs go through the startup intake, which takes no direct-face text and needs
        // the same care with its lanes.
        EXPECT_EQ(zorva_v1_launcher_startup_structure3_raw_capture_intake(
                      c.manifest.data(), c.manifest.size(), c.paths, c.attestation,
                      startup.get()),
                  0);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(startup->raw.owned[i], nullptr) << i;
    }
    // Eight refused calls, two for each row, have left the launcher's engine without a source.
    EXPECT_EQ(launcher_->capture_source.present, 0u);

    // The two startup intakes consume the writer's capture.
    auto raw = std::make_unique<ZorvaV1Structure3RawHostReceipt>();
    EXPECT_EQ(zorva_v1_launcher_startup_structure3_raw_capture_intake(
                  manifest_.data(), manifest_.size(), paths_c_, &proven_, raw.get()),
              1);
    // Released on success as well, while the engine keeps the source it made from the lanes.
    EXPECT_EQ(raw->raw.owned[0], nullptr);
    EXPECT_EQ(launcher_->capture_source.present, 1u);
    const ZorvaV1Structure3Capture capture = admitted(files_);
    ZorvaV1Structure3HostReceipt host;
    EXPECT_EQ(zorva_v1_launcher_startup_structure3_capture_intake(manifest_.data(),
                                                                  manifest_.size(), &capture, &host),
              1);
    // The source holds the address of the caller's record, not of a copy, so the record has to
    // live for as long as the handle is used.
    EXPECT_EQ(launcher_->capture_source.handle, &capture);
    EXPECT_EQ(zorva_v1_launcher_startup_structure3_capture_intake(manifest_.data(),
                                                                  manifest_.size(), &capture,
                                                                  nullptr),
              -1);
    // The raw manifest consumption on the launcher's engine.
    ZorvaV1Structure3RawConsumeReceipt consumed;
    // Goes from manifest text and lane files to the engine's source in one call. Its receipt has
    // no lanes for the test to release.
    EXPECT_EQ(zorva_v1_engine_consume_structure3_raw_capture_manifest(
                  launcher_, manifest_.data(), manifest_.size(), paths_c_, &proven_, &consumed),
              1);
    EXPECT_EQ(consumed.consume_attempted, 1u);
    // The same receipt is used again with an attestation that only claims. It must show this
    // call's steps: the manifest parsed, then the raw read not complete.
    EXPECT_EQ(zorva_v1_engine_consume_structure3_raw_capture_manifest(
                  launcher_, manifest_.data(), manifest_.size(), paths_c_, &claimed, &consumed),
              0);
    EXPECT_EQ(consumed.manifest_parsed, 1u);
    EXPECT_EQ(consumed.raw_read_complete, 0u);
}

TEST_F(ZorvaStructure3Launcher, IntakesNeedTheVerifiedLevel) {
    const ZorvaV1Structure3Capture capture = admitted(files_);
    ZorvaV1Structure3HostReceipt host;
    // Points into the launcher's own level, so the flip is seen by the engine that the intakes
    // use.
    uint8_t *byte = launcher_->level_data + launcher_->level_size / 2;
    *byte ^= 1;
    // The level was good when the game started. The refusal shows that the intake checks its bytes
    // again when it is called.
    EXPECT_EQ(zorva_v1_launcher_startup_structure3_capture_intake(manifest_.data(),
                                                                  manifest_.size(), &capture, &host),
              0);
    auto intake = std::make_unique<ZorvaV1LauncherDirectFaceIntake>();
    // The direct-face intake refuses too, although its text was written from this same level while
    // it was whole.
    EXPECT_EQ(zorva_v1_launcher_dgn_direct_face_capture_intake(entry_, direct_.data(),
                                                               direct_.size(), intake.get()),
              0);
    *byte ^= 1;
    // The byte is restored before this, because the shutdown ends the use of launcher_ and of the
    // pointer into its level.
    zorva_v1_launcher_shutdown();
    // Without an engine the intake answers 0, the same as for a refused capture; in these tests -1
    // comes only from a null receipt.
    EXPECT_EQ(zorva_v1_launcher_startup_structure3_capture_intake(manifest_.data(),
                                                                  manifest_.size(), &capture, &host),
              0);
}

}  // namespace
