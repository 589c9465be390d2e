// The current level's structure-3 route on the synthetic level 1: the
// level source gate that every receipt stands behind (a level one byte off
// fails them all), and the render packet and VDP1 receipts over a capture
// source built here the way the capture tools would fill it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/world/zorva_structure3_faces.h"
#include "zorva/world/zorva_structure3_route.h"

namespace {

// Each test gets its own engine with level 1 loaded, so it may corrupt level bytes, objects or the
// capture source without touching the next test. The edition files are the costly shared part:
// they are written once for the suite into dir_, and tests reach them only through paths_.
class ZorvaStructure3Route : public ::testing::Test {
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
    // The order matters: the catalogue is installed first, then the engine is opened on the ISO,
    // and started is set before the level load. A failed assertion here keeps the test body from
    // running, but TearDown still runs and hands over whatever state the engine reached.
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
    // Members are destroyed in reverse order, so with catalogue_ declared first the engine is
    // freed while the catalogue is still installed.
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaStructure3Route::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaStructure3Route::paths_;

// Returns a malloc copy without a terminator, so the caller must record the size itself. No
// pointer is kept here: whoever receives the result holds the only one.
uint8_t *owned(const std::string &bytes) {
    auto *p = static_cast<uint8_t *>(std::malloc(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// A 4-bit 8 x 8 sprite (32 bytes at VRAM 0x2000) linking to 0x800; words
// low byte first, as captures store them.
std::string sprite_command() {
    // 32 zero bytes are the 16 words of one VDP1 command. The words left at zero matter too: a
    // zero control word is a normal sprite and a zero draw mode means 4 bits per pixel, so 8 x 8
    // pixels take 32 bytes.
    std::string c(32, '\0');
    auto put = [&](int word, uint16_t v) {
        c[2 * word] = (char)(v & 0xFF);
        c[2 * word + 1] = (char)(v >> 8);
    };
    // VDP1 addresses count in units of 8 bytes, so 0x100 * 8 = 0x800 here and 0x400 * 8 = 0x2000
    // below. The low byte 0x00 lands at byte 2 and 0x01 at byte 3.
    put(1, 0x100);       // link 0x800
    put(4, 0x400);       // source 0x2000
    // The high byte holds the width in units of 8 pixels and the low byte the height in lines, so
    // the word is 0x0108.
    put(5, 1 << 8 | 8);  // 8 x 8
    return c;
}

// Fills the capture source as the capture tools would.
void fill_capture(ZorvaEngine *e, bool twice, size_t vram_size, bool texture_differs) {
    // This runs again for each case, so the previous source is cleared before its span pointers
    // are overwritten below.
    zorva_v1_clear_structure3_capture_source(e);
    ZorvaV1Structure3CaptureSource &c = e->capture_source;
    c.present = 1;
    c.level = e->game.level;
    c.session_fnv1a64 = 1;
    c.lanes_verified = c.trace_order_verified = c.admitted = 1;
    // The 20 flags are set through one pointer, which relies on them being adjacent int32_t
    // members starting at both_proofs. Reordering the binding or changing a member's type changes
    // what this loop sets.
    int32_t *binding = &c.binding.both_proofs;
    for (int i = 0; i < 20; ++i) binding[i] = 1;
    c.binding.checked = 1;
    c.vertex_count = 4;
    const std::string command = sprite_command();
    const std::string texture(32, 't');
    std::string vram(vram_size, '\0');
    // The size tests keep each replace inside the string: 0x2020 is 0x2000 plus the 32 texture
    // bytes. Both sides are 32 bytes long, so the VRAM keeps its size.
    if (vram_size >= 0x2020) vram.replace(0x2000, 32, texture);
    if (vram_size >= 0x1020) vram.replace(0x1000, 32, command);
    // This copy has no size test of its own, so a caller that passes twice must give at least
    // 0x3020 bytes of VRAM.
    if (twice) vram.replace(0x3000, 32, command);
    // Span 0 is the texture, span 2 the VRAM and span 5 the command; the other three are one-byte
    // fillers. With texture_differs only span 0 changes, while the VRAM still holds the 't' bytes,
    // so the two disagree.
    const std::string spans[6] = {
        texture_differs ? std::string(32, 'u') : texture, "1", vram, "3", "4", command};
    for (int i = 0; i < 6; ++i) {
        c.spans[i] = owned(spans[i]);
        c.span_sizes[i] = (uint32_t)spans[i].size();
    }
}

TEST_F(ZorvaStructure3Route, CaptureRouteReceipts) {
    ZorvaEngine *e = engine_.get();
    // Without a capture source: no packet, and a renderer source receipt of
    // the canonical level with nothing of the capture route.
    ZorvaV1Structure3RenderPacket packet;
    EXPECT_EQ(zorva_v1_current_level_structure3_render_packet(e, &packet), 0);
    EXPECT_EQ(packet.ready, 0u);
    auto source = std::make_unique<ZorvaV1DgnRendererSourceReceipt>();
    ASSERT_EQ(zorva_v1_current_level_dgn_renderer_source_receipt(e, source.get()), 1);
    EXPECT_EQ(source->level, 1);
    EXPECT_EQ(source->render_packet_ready, 0u);
    EXPECT_EQ(source->framing_ok, 0u);
    EXPECT_EQ(source->vram_window_ok, 0u);
    EXPECT_EQ(source->command_vram_ok, 0u);

    // Each case after the first damages one thing, and the four numbers are the expected return
    // values. A repeated command fails only the command receipt, a differing texture only the
    // window receipt, and VRAM one byte short fails both while framing still passes. An incomplete
    // binding leaves no packet, and everything behind it fails.
    struct Case {
        const char *name;
        bool twice;
        size_t vram;
        bool texture_differs, binding_gap;
        int packet, framing, window, command;
    } cases[] = {
        {"whole capture", false, ZORVA_VDP1_VRAM_BYTES, false, false, 1, 1, 1, 1},
        {"command twice in VRAM", true, ZORVA_VDP1_VRAM_BYTES, false, false, 1, 1, 1, 0},
        {"VRAM one byte short", false, ZORVA_VDP1_VRAM_BYTES - 1, false, false, 1, 1, 0, 0},
        {"texture bytes differ", false, ZORVA_VDP1_VRAM_BYTES, true, false, 1, 1, 0, 1},
        {"binding incomplete", false, ZORVA_VDP1_VRAM_BYTES, false, true, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        fill_capture(e, c.twice, c.vram, c.texture_differs);
        // This must follow fill_capture, which builds the whole source anew and would undo the
        // gap. For the same reason the gap does not leak into a later case.
        if (c.binding_gap) e->capture_source.binding.level_matches = 0;
        EXPECT_EQ(zorva_v1_current_level_structure3_render_packet(e, &packet), c.packet) << c.name;
        ZorvaV1Vdp1CommandFramingReceipt framing;
        EXPECT_EQ(zorva_v1_current_level_structure3_vdp1_command_framing_receipt(e, &framing),
                  c.framing)
            << c.name;
        auto window = std::make_unique<ZorvaV1Vdp1VramWindowReceipt>();
        EXPECT_EQ(zorva_v1_current_level_structure3_vdp1_vram_window_receipt(e, window.get()),
                  c.window)
            << c.name;
        auto command = std::make_unique<ZorvaV1Vdp1CommandVramReceipt>();
        EXPECT_EQ(zorva_v1_current_level_structure3_vdp1_command_vram_receipt(e, command.get()),
                  c.command)
            << c.name;
        // The receipt is filled even though the call returned 0: it counts the copies at 0x1000
        // and 0x3000 and reports the lower offset.
        if (c.twice) {
            EXPECT_EQ(command->occurrences, 2u);
            EXPECT_EQ(command->first_offset, 0x1000);
        }
        // This receipt succeeds in every case, since a bad capture shows only in its fields. The
        // same object is reused, so each round must overwrite the flags of the round before.
        ASSERT_EQ(zorva_v1_current_level_dgn_renderer_source_receipt(e, source.get()), 1);
        EXPECT_EQ(source->render_packet_ready, (uint32_t)c.packet) << c.name;
        EXPECT_EQ(source->vram_window_ok, (uint32_t)c.window) << c.name;
        EXPECT_EQ(source->command_vram_ok, (uint32_t)c.command) << c.name;
    }
    // A level load drops the capture source.
    ASSERT_EQ(zorva_v1_load_level(e, 1), 0);
    // The last case left present at 1 and a VRAM copy in spans[2], so the zero and the null can
    // only come from the load.
    EXPECT_EQ(e->capture_source.present, 0u);
    EXPECT_EQ(e->capture_source.spans[2], nullptr);
}

// The owner chain and the mesh hand-off stand on every receipt beneath
// them; a single broken link is not ready.
TEST_F(ZorvaStructure3Route, OwnerChainAndMeshHandOffNeedEveryLink) {
    ZorvaEngine *e = engine_.get();
    auto chain = std::make_unique<ZorvaV1CurrentLevelStructure1aOwnerChainReceipt>();
    ASSERT_EQ(zorva_v1_current_level_structure1a_owner_chain_receipt(e, chain.get()), 1);
    EXPECT_EQ(chain->head.level, 1);
    EXPECT_EQ(chain->ready_again, 1u);
    EXPECT_GT(chain->relation.candidates, 0);
    ZorvaLevelObject *wall = nullptr;
    // The search wants an object whose relation is already resolved, because clearing the flag on
    // any other would break nothing.
    for (int i = 0; i < e->level->object_count && !wall; ++i)
        if (e->level->objects[i].family >= 3 && e->level->objects[i].relation_resolved)
            wall = &e->level->objects[i];
    ASSERT_NE(wall, nullptr);
    wall->relation_resolved = 0;
    EXPECT_EQ(zorva_v1_current_level_structure1a_owner_chain_receipt(e, chain.get()), 0);
    // The same receipt held a ready chain for level 1 a moment ago, so these values show that a
    // failed call resets the head instead of leaving the old one.
    EXPECT_EQ(chain->head.ready, 0u);
    EXPECT_EQ(chain->head.level, -1);
    EXPECT_EQ(chain->spatial.source_ready, 1);  // copied as far as it got
    // Restored so that the mesh calls below fail only for the link they break themselves.
    wall->relation_resolved = 1;

    auto semantic = std::make_unique<ZorvaV1CurrentLevelStructure3MeshSemanticReceipt>();
    ASSERT_EQ(zorva_v1_current_level_structure3_mesh_semantic_receipt(e, semantic.get()), 1);
    EXPECT_EQ(semantic->semantic.constant, 1);
    e->level->structure3_topology.topology_ready = 0;
    EXPECT_EQ(zorva_v1_current_level_structure3_mesh_semantic_receipt(e, semantic.get()), 0);
    EXPECT_EQ(semantic->semantic.topology_ready, 0);
    e->level->structure3_topology.topology_ready = 1;
    // A null receipt is a bad call and gives -1, kept apart from the 0 of a chain that is not
    // ready.
    EXPECT_EQ(zorva_v1_current_level_structure1a_owner_chain_receipt(e, nullptr), -1);
}

TEST_F(ZorvaStructure3Route, ALevelOneByteOffFailsEveryGate) {
    ZorvaEngine *e = engine_.get();
    // Each entry turns one call into 1 for passed or 0 for refused, so both loops below can treat
    // them alike. The receipts are local to each lambda, so nothing carries over from the first
    // pass to the second.
    const std::function<int()> receipts[] = {
        [&] {
            auto r = std::make_unique<ZorvaV1DgnRendererSourceReceipt>();
            return zorva_v1_current_level_dgn_renderer_source_receipt(e, r.get());
        },
        [&] {
            ZorvaV1CurrentLevelStructure3DirectoryReceipt r;
            return zorva_v1_current_level_structure3_directory_receipt(e, &r);
        },
        [&] {
            auto r = std::make_unique<ZorvaV1CurrentLevelStructure3FaceFramingReceipt>();
            return zorva_v1_current_level_structure3_face_framing_receipt(e, r.get());
        },
        [&] {
            auto r = std::make_unique<ZorvaV1CurrentLevelStructure3FaceMaterialReceipt>();
            return zorva_v1_current_level_structure3_face_material_receipt(e, r.get());
        },
        [&] {
            auto r = std::make_unique<ZorvaV1CurrentLevelStructure3MeshSemanticReceipt>();
            return zorva_v1_current_level_structure3_mesh_semantic_receipt(e, r.get());
        },
        [&] {
            auto r = std::make_unique<ZorvaV1CurrentLevelStructure1aOwnerChainReceipt>();
            return zorva_v1_current_level_structure1a_owner_chain_receipt(e, r.get());
        },
        [&] {
            // Without arrays the extraction only reads the entry's counts.
            ZorvaMeshEntrySummary s;
            zorva_v1_current_level_extract_structure3_mesh_entry(e, 0, nullptr, 0, nullptr, 0,
                                                                 nullptr, 0, &s);
            // The return value is not used; the header flag is the sign of passing, so the call
            // must write it on refusal too.
            return s.header_readable;
        },
        [&] {
            ZorvaV1Structure2DescriptorReceipt r;
            return zorva_v1_current_level_structure2_descriptor_receipt(e, &r);
        },
        [&] { return zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE); },
        [&] {
            // The geometry walk gets past its gate and stops at a face.
            ZorvaV1VisitReceipt r;
            zorva_v1_current_level_visit_structure3_package_geometry(e, nullptr, nullptr, &r);
            // With null callbacks the walk does not finish even on a good level, so the level
            // number in the receipt stands for having passed the gate.
            return (int)(r.level == 1);
        },
        [&] {
            ZorvaV1VisitReceipt r;
            zorva_v1_current_level_visit_structure3_untextured_faces(e, nullptr, nullptr, &r);
            return (int)(r.level == 1);
        },
        [&] {
            ZorvaV1Structure2FormatEvidenceReceipt r;
            return zorva_v1_current_level_structure2_format_evidence_receipt(e, &r);
        },
    };
    // The first pass gives the second its meaning: without it, a call that refuses every level
    // would also pass.
    for (size_t i = 0; i < std::size(receipts); ++i) EXPECT_EQ(receipts[i](), 1) << i;
    // Flipping the lowest bit of the middle byte leaves the size as it was, so only a check of the
    // content can notice. It happens after the load, so the gate has to look at the bytes again on
    // each call.
    e->level_data[e->level_size / 2] ^= 1;
    for (size_t i = 0; i < std::size(receipts); ++i) EXPECT_EQ(receipts[i](), 0) << i;
    ZorvaMeshEntrySummary s;
    // A refused extraction returns -1 but still names the entry it was asked for.
    EXPECT_EQ(zorva_v1_current_level_extract_structure3_mesh_entry(e, 3, nullptr, 0, nullptr, 0,
                                                                   nullptr, 0, &s),
              -1);
    EXPECT_EQ(s.entry_index, 3);
    // The same XOR a second time puts the original byte back before shutdown.
    e->level_data[e->level_size / 2] ^= 1;
}

}  // namespace
