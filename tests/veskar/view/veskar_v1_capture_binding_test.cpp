// Binding a capture bundle into the viewport: only a bundle the catalogue
// knows binds, its trace must prove the VRAM snapshot, and a refusal leaves
// no capture behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "support/veskar_capture_builder.h"
#include "veskar/view/veskar_v1_capture_bundle.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/view/veskar_vp.h"

namespace vk = gktest::veskar;

namespace {

// Pairs init with free, so the viewport is released even when a failed ASSERT leaves the test
// early. A test that needs two independent viewports makes two of these.
struct Viewport {
    std::unique_ptr<VeskarVp> vp = std::make_unique<VeskarVp>();
    Viewport() { veskar_vp_init(vp.get()); }
    ~Viewport() { veskar_vp_free(vp.get()); }
};

// Members are built in declaration order: the directory and the bundle's contents exist before the
// constructor body writes the files and installs the catalogue row.
struct Bundle {
    gktest::TempDir dir;
    vk::CaptureBundle b = vk::capture_bundle();
    gktest::ScopedTestCatalogue catalogue;
    explicit Bundle(bool known = true) {
        EXPECT_TRUE(vk::write_capture_bundle(dir.path(), b));
        if (known) know(b);
    }
    // Takes the bundle as an argument instead of using b, so a case can install a row that fits
    // altered contents and get past the identity check to a later one.
    void know(const vk::CaptureBundle &bundle) {
        std::string error;
        EXPECT_TRUE(catalogue.install(vk::capture_catalogue_statements(bundle), &error)) << error;
    }
    std::string f(const char *name) const { return dir.file(name); }
    // The temporary strings live until the call returns, so their c_str pointers hold for the
    // whole bind. Without input the last two paths are null, which the bind accepts. It returns 1
    // when bound and 0 when refused.
    int bind(VeskarVp *vp, bool with_input = true) const {
        return veskar_vp_try_capture_paths(
            vp, f("trace.vram").c_str(), f("trace.vce").c_str(), f("trace.vdc-state").c_str(),
            f("trace.sat").c_str(), f("trace.vdc-io").c_str(),
            with_input ? f("trace.input").c_str() : nullptr,
            with_input ? f("trace.transition").c_str() : nullptr);
    }
};

// Serves both for a refused bind and for an unload, which must leave the same state: flags at 0,
// no VRAM pointer and no tiles.
void expect_no_capture(const VeskarVp *vp) {
    EXPECT_EQ(vp->capture_loaded, 0u);
    EXPECT_EQ(vp->vdc_state_loaded, 0u);
    EXPECT_EQ(vp->sprite_table_loaded, 0u);
    EXPECT_EQ(vp->vram, nullptr);
    EXPECT_EQ(vp->tile_set.tile_count, 0);
}

}  // namespace

TEST(VeskarCaptureBinding, KnownBundleBindsAndReplaysTheCapturedScreen) {
    Bundle bundle;
    // Each pass gets its own viewport, and the expected message and screen are the same with and
    // without the input pair.
    for (bool with_input : {true, false}) {
        Viewport v;
        testing::internal::CaptureStderr();
        ASSERT_EQ(bundle.bind(v.vp.get(), with_input), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "VESKAR AUTHENTICATED ATOMIC VDC CAPTURE: vram=" + bundle.f("trace.vram") +
                           " geometry=320x200\n");
        EXPECT_EQ(v.vp->width, 320);
        EXPECT_EQ(v.vp->height, 200);
        EXPECT_EQ(v.vp->synthetic_rendering_blocked, 1u);
        EXPECT_EQ(v.vp->sprite_table_loaded, 1u);
        EXPECT_GT(v.vp->tile_set.tile_count, 0);
        EXPECT_EQ(veskar_vp_render_dungeon(v.vp.get(), nullptr), 1);
        EXPECT_GT(v.vp->colour_count, 16);
        // Unloading must also drop the tiles and the VRAM pointer, not just the loaded flags.
        veskar_v1_vram_trace_unload(v.vp.get());
        expect_no_capture(v.vp.get());
    }
}

// The render step copies the replayed screen into the host frame; with the
// background switched off the replay resolves nothing, which blanks the
// frame even though sprites were drawn.
TEST(VeskarCaptureBinding, TheRenderStepShowsTheReplayOrBlanks) {
    Bundle bundle;
    Viewport v;
    testing::internal::CaptureStderr();
    ASSERT_EQ(bundle.bind(v.vp.get()), 1);
    testing::internal::GetCapturedStderr();
    auto world = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(world.get());
    // The asset is all zero, so the picture can only come from the bound capture.
    VskAsset asset{};
    // The 0xAA fill makes a frame that was never written differ from both the replay and a blank
    // one.
    std::vector<uint8_t> frame(320 * 200, 0xAA);
    ASSERT_EQ(veskar_v1_boot_runtime_render_frame(world.get(), v.vp.get(), &asset, 0, 0, frame.data(), 320, 200), 1);
    EXPECT_EQ(0, std::memcmp(frame.data(), v.vp->pixels, frame.size()));
    // Compares the frame with one filled with its own first byte. A picture of one colour would
    // pass the memcmp above, so this shows that something was really drawn.
    EXPECT_NE(frame, std::vector<uint8_t>(frame.size(), frame[0]));

    // The cast brings the inverted int back to the mask 0xFF7F. A register of 0x00CC would become
    // 0x004C: bit 0x80 goes and the sprite bit 0x40 stays.
    v.vp->vdc_registers[5] &= (uint16_t)~0x80u;  // CR: background off, sprites on
    testing::internal::CaptureStderr();
    EXPECT_EQ(veskar_v1_boot_runtime_render_frame(world.get(), v.vp.get(), &asset, 0, 0, frame.data(), 320, 200), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VESKAR RENDER BLOCKED: authenticated VDC screen replay failed\n");
    // The frame held the replayed picture from the first call; a failed replay must overwrite it
    // with zeros and not leave the old picture showing.
    EXPECT_EQ(frame, std::vector<uint8_t>(frame.size(), 0));
}

TEST(VeskarCaptureBinding, RefusedBundlesLeaveNoCapture) {
    // The lambdas capture nothing, so they convert to a plain function pointer. They return void,
    // which ASSERT needs; a failed ASSERT leaves only the lambda, not the test.
    struct Case {
        const char *what;
        void (*spoil)(Bundle &);
    } const cases[] = {
        {"unknown to the catalogue",
         [](Bundle &b) { ASSERT_TRUE(b.catalogue.install("", nullptr)); }},
        // The row names the changed snapshot, so only the proof can refuse it.
        {"a VRAM byte the trace never wrote",
         [](Bundle &b) {
             // Changes the second byte of word 4096, at offset 8193, and then installs a row for
             // the changed bytes.
             vk::CaptureBundle changed = b.b;
             changed.vram[2 * 4096 + 1] ^= 0x40;
             ASSERT_TRUE(gktest::write_file(b.f("trace.vram"), changed.vram));
             b.know(changed);
         }},
        {"the row's write count differs",
         [](Bundle &b) {
             vk::CaptureBundle longer = b.b;
             std::string text = vk::capture_catalogue_statements(longer);
             // Finds the end of the first statement, so the inserted digit extends its last
             // number: 4800 would become 48001. The files themselves stay as they were.
             const size_t end = text.find('\n');
             text.insert(end, "1");  // the word count grows tenfold and a bit
             ASSERT_TRUE(b.catalogue.install(text, nullptr));
         }},
        {"a sprite table of 513 bytes",
         [](Bundle &b) {
             vk::CaptureBundle bigger = b.b;
             // One byte past 512. The row is made anew from the longer table, so its identity fits
             // and the size is what refuses it.
             bigger.sat += '\0';
             ASSERT_TRUE(gktest::write_file(b.f("trace.sat"), bigger.sat));
             b.know(bigger);
         }},
        {"a VDC state of a 32x32 map",
         [](Bundle &b) {
             vk::CaptureBundle small = b.b;
             // Replaces the name and its four digits, eight characters for eight. The check that
             // the name was found has to come first, since replace throws on npos.
             const size_t at = small.vdc_state.find("mwr=");
             ASSERT_NE(at, std::string::npos);
             small.vdc_state.replace(at, 8, "mwr=0000");
             ASSERT_TRUE(gktest::write_file(b.f("trace.vdc-state"), small.vdc_state));
             b.know(small);
         }},
    };
    // Spoiling changes files and catalogue, so each case works on a bundle of its own, and it has
    // to happen before the bind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bundle bundle;
        c.spoil(bundle);
        Viewport v;
        testing::internal::CaptureStderr();
        EXPECT_EQ(bundle.bind(v.vp.get()), 0);
        // Other text on stderr is allowed here; only the message of a successful bind is ruled
        // out.
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("AUTHENTICATED"), std::string::npos);
        expect_no_capture(v.vp.get());
    }
    // Any of the five files missing or named empty.
    Bundle bundle;
    Viewport v;
    const std::string vram = bundle.f("trace.vram");
    // Here the second path is the empty one, and the bind must refuse without leaving part of a
    // capture in the viewport.
    EXPECT_EQ(veskar_vp_try_capture_paths(v.vp.get(), vram.c_str(), "", "x", "x", "x", nullptr, nullptr), 0);
    EXPECT_EQ(veskar_vp_try_capture_paths(nullptr, vram.c_str(), "x", "x", "x", "x", nullptr, nullptr), 0);
    expect_no_capture(v.vp.get());
}

TEST(VeskarCaptureBinding, AnUnknownInputBundleFallsBackToThePlainOne) {
    Bundle bundle;
    // Rewritten after the catalogue row was installed, so the five capture files still fit the row
    // and the input file no longer does.
    ASSERT_TRUE(gktest::write_file(bundle.f("trace.input"), "another run"));
    Viewport v;
    testing::internal::CaptureStderr();
    EXPECT_EQ(veskar_v1_vram_trace_load_known_atomic_input_capture_bundle(
                  v.vp.get(), bundle.f("trace.vram").c_str(), bundle.f("trace.vce").c_str(),
                  bundle.f("trace.vdc-state").c_str(), bundle.f("trace.sat").c_str(),
                  bundle.f("trace.vdc-io").c_str(), bundle.f("trace.input").c_str(),
                  bundle.f("trace.transition").c_str()),
              -1);
    // Same viewport and same seven paths as the refused load above, so that refusal must leave
    // nothing that stops the plain bundle from binding.
    EXPECT_EQ(bundle.bind(v.vp.get()), 1);
    testing::internal::GetCapturedStderr();
}

TEST(VeskarCaptureBinding, PlainLoadsCheckSizesIdentitiesAndKnownPairs) {
    Bundle bundle;
    const std::string vram = bundle.f("trace.vram"), vce = bundle.f("trace.vce");
    const uint32_t vram_id = vk::capture_fnv1a(bundle.b.vram), vce_id = vk::capture_fnv1a(bundle.b.vce);
    Viewport v;
    VeskarVp *vp = v.vp.get();
    EXPECT_EQ(veskar_v1_vram_trace_load_known_capture_bundle(), -1);
    // The load functions in this test return 0 on success and -1 on refusal, unlike the bind with
    // its 1 and 0.
    EXPECT_EQ(veskar_v1_vram_trace_load_known_capture_files(vp, vram.c_str(), vce.c_str()), 0);
    EXPECT_EQ(vp->capture_loaded, 1u);
    // 5 * 37 is 185, which fits in the nine bits of a VCE colour; the mask would first matter at
    // entry 14, where 518 wraps to 6.
    EXPECT_EQ(vp->tile_set.palette[5].vce, (5 * 37) & 0x1FF);
    veskar_v1_vram_trace_unload(vp);
    // A zero identity is refused even though the VRAM identity is right: zero does not mean
    // unchecked.
    EXPECT_EQ(veskar_v1_vram_trace_load_verified_files(vp, vram.c_str(), vce.c_str(), vram_id, 0), -1);
    EXPECT_EQ(veskar_v1_vram_trace_load_verified_files(vp, vram.c_str(), vce.c_str(), vram_id ^ 1, vce_id), -1);
    EXPECT_EQ(veskar_v1_vram_trace_load_verified_files(vp, vram.c_str(), vce.c_str(), vram_id, vce_id), 0);
    veskar_v1_vram_trace_unload(vp);
    // Swapped files are neither the right sizes nor a known pair.
    EXPECT_EQ(veskar_v1_vram_trace_load_files(vp, vce.c_str(), vram.c_str()), -1);
    EXPECT_EQ(veskar_v1_vram_trace_load_known_capture_files(vp, vce.c_str(), vram.c_str()), -1);
    ASSERT_TRUE(bundle.catalogue.install("", nullptr));
    EXPECT_EQ(veskar_v1_vram_trace_load_known_capture_files(vp, vram.c_str(), vce.c_str()), -1);
    const std::vector<uint8_t> bytes(1024);
    // 1024 bytes is the right size for the VCE part but far short of the 65536 bytes of VRAM.
    EXPECT_EQ(veskar_v1_vram_trace_load_raw(vp, bytes.data(), 1024, bytes.data(), 1024), -1);
    expect_no_capture(vp);
}

TEST(VeskarCaptureBinding, VktrLoadSkipsTheVramSurplus) {
    gktest::TempDir dir;
    vk::CaptureBundle b = vk::capture_bundle();
    // The header is 28 bytes: the magic at 0, the VRAM length at 12 and the VCE length at 16, both
    // little-endian. The rest stays zero.
    std::string file(28, '\0');
    file.replace(0, 4, "VKTR");
    // Declares 65542 bytes of VRAM. The six surplus bytes are 0x55, so a loader that did not skip
    // them would put them at the start of the VCE data and fail the first memcmp.
    gk_put_le32(reinterpret_cast<uint8_t *>(&file[12]), 65536 + 6);
    // Declares 1151 bytes although the file carries 1024, and the load still succeeds.
    gk_put_le32(reinterpret_cast<uint8_t *>(&file[16]), 1024 + 0x7F);
    file += b.vram + std::string(6, '\x55') + b.vce;
    ASSERT_TRUE(gktest::write_file(dir.file("t.vktr"), file));
    Viewport v;
    ASSERT_EQ(veskar_v1_vram_trace_load_vktr(v.vp.get(), dir.file("t.vktr").c_str()), 0);
    EXPECT_EQ(0, std::memcmp(v.vp->vce, b.vce.data(), 1024));
    EXPECT_EQ(0, std::memcmp(v.vp->vram, b.vram.data(), 65536));
    // Takes away the last VCE byte, leaving 1023, which must be refused.
    file.resize(file.size() - 1);
    ASSERT_TRUE(gktest::write_file(dir.file("short.vktr"), file));
    // The earlier capture has to go first, or the final check would find it instead of the result
    // of the refused load.
    veskar_v1_vram_trace_unload(v.vp.get());
    EXPECT_EQ(veskar_v1_vram_trace_load_vktr(v.vp.get(), dir.file("short.vktr").c_str()), -1);
    expect_no_capture(v.vp.get());
}
