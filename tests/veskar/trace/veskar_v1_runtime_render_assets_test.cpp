// The render-asset proof on the synthetic disc's chain: built from the
// decoded routes or straight from the image, and what each refuses.
#include "veskar/trace/veskar_v1_runtime_render_assets.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "shared/core/gk_fnv.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_evidence_run.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_runtime_host_route.h"

namespace vk = gktest::veskar;

namespace {

// The pointer looks into the string itself, so it holds as long as the string lives and is not
// changed.
const uint8_t *bytes_of(const std::string &s) {
    return reinterpret_cast<const uint8_t *>(s.data());
}

// What the proof from decoded routes takes, each decoded from the disc the
// way the image form decodes it.
struct DecodedRoutes {
    std::unique_ptr<VeskarV1Track02LevelRouteReceipt> level{new VeskarV1Track02LevelRouteReceipt{}};
    std::unique_ptr<VeskarV1Track02ObjectRouteReceipt> object{
        new VeskarV1Track02ObjectRouteReceipt{}};
    std::unique_ptr<VeskarV1Track02BitmapAtlas> atlas{new VeskarV1Track02BitmapAtlas{}};
    VeskarV1Track02PaletteWindow palette{};
    bool ok = false;

    // The ok mark speaks for the samples, the atlas and the palette window. The two route receipts
    // are left to the proof, which refuses a blocked level route or an incomplete object route.
    DecodedRoutes() {
        const std::string &image = vk::disc().us_bin;
        const char *md5 = veskar_v1_track02_md5_for_variant(2);
        veskar_v1_track02_capture_level_route_receipt(bytes_of(image), image.size(), md5,
                                                      level.get());
        veskar_v1_track02_capture_object_table_route_receipt(bytes_of(image), image.size(), md5,
                                                             object.get());
        // Needed just long enough to build the atlas. The && chain runs left to right, so the
        // atlas is not built from samples that failed to load.
        auto samples = std::make_unique<VeskarV1Track02BitmapSamples>();
        ok = veskar_v1_track02_catalog_startup_bitmap_samples(bytes_of(image), image.size(), md5,
                                                              samples.get()) == 1 &&
             veskar_v1_track02_build_startup_bitmap_atlas_wide(samples.get(), atlas.get()) == 1 &&
             veskar_v1_track02_inspect_4bpp_palette_window(
                 bytes_of(image), image.size(), md5, vk::chain_palette_raw_offset(), &palette) == 1;
        // The window's evidence: its read and decode.
        palette.evidence[0] = palette.read;
        palette.evidence[1] = palette.decoded;
    }
    int prove(const VeskarV1RuntimeConsumerSemantics &s, VeskarV1Track02RenderAssetProof *p) const {
        return veskar_v1_runtime_track02_render_asset_proof_from_decoded_routes(
            &s, level.get(), object.get(), atlas.get(), &palette, p);
    }
};

class VeskarRuntimeRenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        ASSERT_TRUE(vk::chain_consumer_semantics(&semantics));
    }
    gktest::ScopedTestCatalogue catalogue;
    VeskarV1RuntimeConsumerSemantics semantics{};
};

// Compares the whole struct with zero, so a single value left over after a refusal makes it fail.
bool cleared(const VeskarV1Track02RenderAssetProof &p) {
    static const VeskarV1Track02RenderAssetProof zero{};
    return std::memcmp(&p, &zero, sizeof p) == 0;
}

// The image behind a guard page: the first read of it faults, is counted
// and lets every later read through.
class CountingImage {
public:
    // Page protection works on whole pages, so the mapping is rounded up while length() still
    // gives the image's own size.
    explicit CountingImage(const std::string &bytes) : size_(round_up(bytes.size())) {
        void *p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // base_ stays null, no handler is installed and the destructor does nothing. The tests
        // check data() before they rely on the image.
        if (p == MAP_FAILED) return;
        base_ = static_cast<uint8_t *>(p);
        length_ = bytes.size();
        std::memcpy(base_, bytes.data(), bytes.size());
        // A signal handler gets no object pointer, so it finds the image through this static. That
        // allows one live instance at a time; a second would take the first one's place.
        current_ = this;
        struct sigaction sa {};
        sa.sa_sigaction = &CountingImage::on_fault;
        // Needed for the handler to receive the address of the fault.
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGSEGV, &sa, &previous_);
        // Must come last: the copy above needs writable pages, and the handler has to be in place
        // before any read can fault.
        mprotect(base_, size_, PROT_NONE);
    }
    ~CountingImage() {
        if (!base_) return;
        // The former handler goes back before the pages are unmapped, so ours does not outlive the
        // image it looks at.
        sigaction(SIGSEGV, &previous_, nullptr);
        current_ = nullptr;
        munmap(base_, size_);
    }
    // A copy would unmap the same pages a second time and restore the handler twice.
    CountingImage(const CountingImage &) = delete;
    CountingImage &operator=(const CountingImage &) = delete;

    const uint8_t *data() const { return base_; }
    uint64_t length() const { return length_; }
    int reads() const { return reads_.load(); }

private:
    static size_t round_up(size_t n) {
        const size_t page = (size_t)sysconf(_SC_PAGESIZE);
        // With pages of 4,096 bytes, a size of 5,000 gives 9,095 / 4,096 = 2 pages, or 8,192
        // bytes. A size of exactly 4,096 stays at one page.
        return (n + page - 1) / page * page;
    }
    static void on_fault(int, siginfo_t *info, void *) {
        CountingImage *c = current_;
        const auto *at = static_cast<const uint8_t *>(info->si_addr);
        if (!c || at < c->base_ || at >= c->base_ + c->size_) {
            // Not ours: fault again with the handler that was there.
            if (c)
                sigaction(SIGSEGV, &c->previous_, nullptr);
            else
                signal(SIGSEGV, SIG_DFL);
            return;
        }
        // Count first, then open all the pages. When the handler returns, the faulting read runs
        // again and succeeds, and later reads no longer fault. So reads() tells whether the image
        // was read, not how often.
        c->reads_.fetch_add(1);
        mprotect(c->base_, c->size_, PROT_READ);
    }

    static inline CountingImage *current_ = nullptr;
    size_t size_;
    uint8_t *base_ = nullptr;
    uint64_t length_ = 0;
    std::atomic<int> reads_{0};  // lock-free, so safe in the handler
    struct sigaction previous_ {};
};

}  // namespace

TEST_F(VeskarRuntimeRenderAssets, TheProofFromTheImageIsTheProofFromItsDecodedRoutes) {
    const DecodedRoutes d;
    ASSERT_TRUE(d.ok);
    VeskarV1Track02RenderAssetProof decoded, captured;
    ASSERT_EQ(d.prove(semantics, &decoded), 1);
    const std::string &image = vk::disc().us_bin;
    ASSERT_EQ(veskar_v1_runtime_track02_render_asset_proof_from_track02_capture(
                  &semantics, bytes_of(image), image.size(), veskar_v1_track02_md5_for_variant(2),
                  vk::chain_palette_raw_offset(), 0, &captured),
              1);
    // Both ways must give the same proof down to the last byte, so neither may fill a field the
    // other leaves out.
    EXPECT_EQ(std::memcmp(&decoded, &captured, sizeof decoded), 0);

    EXPECT_EQ(captured.record, semantics.track02_sector);
    EXPECT_EQ(captured.level_entry_value, semantics.anchor_pair[0]);
    EXPECT_EQ(captured.object_entry_value, semantics.anchor_pair[1]);
    EXPECT_EQ(captured.consumer_words[1], semantics.payload_hash);
    EXPECT_EQ(captured.atlas_checksum, d.atlas->hash);
    // The palette hash covers the two evidence words, both 1, followed by the window's own hash.
    const uint32_t evidence[3] = {1, 1, d.palette.hash};
    EXPECT_EQ(captured.palette_hash, veskar_v1_runtime_word_hash(evidence, 3));
    EXPECT_NE(captured.level_hash, 0u);
    EXPECT_NE(captured.object_hash, 0u);
    // The admission takes it as the semantics' own.
    VeskarV1Track02RenderAssetAdmission admission;
    EXPECT_EQ(
        veskar_v1_runtime_bind_track02_render_asset_admission(&semantics, &captured, &admission),
        1);

    // The hashes follow the receipts' spans and hashes: a window's hash
    // changed in either receipt changes its hash alone.
    const DecodedRoutes level_changed, object_changed;
    level_changed.level->first[0].hash ^= 1;
    object_changed.object->first[2].hash ^= 1;
    VeskarV1Track02RenderAssetProof p;
    ASSERT_EQ(level_changed.prove(semantics, &p), 1);
    EXPECT_NE(p.level_hash, decoded.level_hash);
    EXPECT_EQ(p.object_hash, decoded.object_hash);
    ASSERT_EQ(object_changed.prove(semantics, &p), 1);
    EXPECT_EQ(p.level_hash, decoded.level_hash);
    EXPECT_NE(p.object_hash, decoded.object_hash);
}

TEST_F(VeskarRuntimeRenderAssets, TheProofRefusesAssetsItCannotVouchFor) {
    // Evidence words whose word hash is 0: the window word is the running
    // hash after the two pieces of evidence.
    const uint32_t zeroing = gk_fnv1a32_word(gk_fnv1a32_word(GK_FNV32_BASIS, 1), 1);
    ASSERT_NE(zeroing, 0u);
    const struct {
        const char *name;
        // A std::function because one case captures the zeroing word, which a plain function
        // pointer could not hold.
        std::function<void(DecodedRoutes &, VeskarV1RuntimeConsumerSemantics &)> change;
    } cases[] = {
        {"an atlas of three routes", [](auto &d, auto &) { d.atlas->route_count = 3; }},
        {"an atlas of route mask 0x7", [](auto &d, auto &) { d.atlas->kind_mask = 0x7; }},
        {"palette evidence hashing to 0", [zeroing](auto &d, auto &) { d.palette.hash = zeroing; }},
        {"palette evidence not set", [](auto &d, auto &) { d.palette.evidence[1] = 0; }},
        {"a palette window of another variant", [](auto &d, auto &) { d.palette.variant = 1; }},
        {"a level route of another entry", [](auto &, auto &s) { s.anchor_pair[0] ^= 0x10; }},
        {"an object route of another entry", [](auto &, auto &s) { s.anchor_pair[1] ^= 0x10; }},
        {"a blocked level route", [](auto &d, auto &) { d.level->blocked = 1; }},
        {"an incomplete object route", [](auto &d, auto &) { d.object->complete = 0; }},
        {"semantics with a blocker", [](auto &, auto &s) { s.blockers[0] = 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Decoded anew for each case, since the changes go through pointers into the routes
        // themselves.
        DecodedRoutes d;
        ASSERT_TRUE(d.ok);
        VeskarV1RuntimeConsumerSemantics s = semantics;
        c.change(d, s);
        VeskarV1Track02RenderAssetProof p;
        // Filled with a non-zero byte first, so a refusal that leaves the output untouched is not
        // mistaken for one that clears it.
        std::memset(&p, 0x5A, sizeof p);
        EXPECT_EQ(d.prove(s, &p), 0);
        EXPECT_TRUE(cleared(p));
    }
}

TEST_F(VeskarRuntimeRenderAssets, TheImageFormRefusesBeforeReadingTheImage) {
    const std::string &bin = vk::disc().us_bin;
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    VeskarV1RuntimeConsumerSemantics unbound = semantics;
    unbound.bound[0] = 0;
    // Each case spoils one argument and keeps the rest good. The last call of the test passes them
    // all unspoiled and succeeds.
    const struct {
        const char *name;
        const VeskarV1RuntimeConsumerSemantics *semantics;
        const char *md5;
        int synthetic;
    } cases[] = {
        {"a synthetic capture", &semantics, md5, 1},
        {"no MD5 text", &semantics, "", 0},
        {"another edition's MD5", &semantics, veskar_v1_track02_md5_for_variant(1), 0},
        {"semantics not bound", &unbound, md5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image for each case: once read, the pages stay open and a later read would not
        // be counted.
        const CountingImage image(bin);
        ASSERT_NE(image.data(), nullptr);
        VeskarV1Track02RenderAssetProof p;
        EXPECT_EQ(veskar_v1_runtime_track02_render_asset_proof_from_track02_capture(
                      c.semantics, image.data(), image.length(), c.md5,
                      vk::chain_palette_raw_offset(), c.synthetic, &p),
                  0);
        EXPECT_EQ(image.reads(), 0);
        EXPECT_TRUE(cleared(p));
    }
    // The same image, not synthetic, is read and proven.
    const CountingImage image(bin);
    VeskarV1Track02RenderAssetProof p;
    EXPECT_EQ(
        veskar_v1_runtime_track02_render_asset_proof_from_track02_capture(
            &semantics, image.data(), image.length(), md5, vk::chain_palette_raw_offset(), 0, &p),
        1);
    // Shows that the counter does notice a read, without which the zeros above would prove
    // nothing. It is 1 however much is read, because the first fault opens the whole image.
    EXPECT_EQ(image.reads(), 1);
}

// Needs neither the catalogue nor the disc, since the atlas is filled in by hand.
TEST(VeskarRuntimeBitmapAtlas, IsCompleteOnlyWithFourRoutesOfEveryKind) {
    VeskarV1Track02BitmapAtlas full{};
    full.variant = 2;
    full.route_count = 4;
    full.kind_mask = 0xF;
    for (int k = 0; k < 4; ++k) {
        // The kinds are 1, 2, 4 and 8, one bit for each route, which together make the mask 0xF.
        full.routes[k].kind = 1 << k;
        full.routes[k].tile_count = 10;
        full.routes[k].first_offset = 0x1000 + 0x400 * (uint64_t)k;
        // Ten tiles four bytes apart: the last starts 9 * 4 = 36 bytes after the first.
        full.routes[k].last_offset = full.routes[k].first_offset + 9 * 4;
    }
    // Four routes of ten tiles each.
    full.total_tiles = 40;
    full.total_nonzero = 900;
    EXPECT_EQ(veskar_v1_runtime_bitmap_atlas_complete(&full), 1);
    uint32_t span[3];
    veskar_v1_runtime_bitmap_atlas_span(&full, span);
    EXPECT_EQ(span[0], 0x1000u);
    // The span runs from the first route's first tile to the last route's last tile: 0x1000 +
    // 0xC00 + 36 = 0x1C24.
    EXPECT_EQ(span[1], 0x1000u + 3 * 0x400 + 36);
    EXPECT_EQ(span[2], 40u);
    // Mask 0x7 lacks the highest kind and 0xE the lowest, so a test for some of the bits would not
    // do. Five routes are refused as well as three: the count must be exactly four.
    const struct {
        const char *name;
        std::function<void(VeskarV1Track02BitmapAtlas &)> change;
    } cases[] = {
        {"three routes", [](auto &a) { a.route_count = 3; }},
        {"five routes", [](auto &a) { a.route_count = 5; }},
        {"route kinds 0x7", [](auto &a) { a.kind_mask = 0x7; }},
        {"route kinds 0xE", [](auto &a) { a.kind_mask = 0xE; }},
        {"another variant", [](auto &a) { a.variant = 1; }},
        {"no tiles", [](auto &a) { a.total_tiles = 0; }},
        {"routes that hold no tile",
         [](auto &a) {
             // total_tiles stays at 40 here, so a good total does not make up for routes that are
             // empty.
             for (auto &r : a.routes) r.tile_count = 0;
         }},
    };
    for (const auto &c : cases) {
        VeskarV1Track02BitmapAtlas a = full;
        c.change(a);
        EXPECT_EQ(veskar_v1_runtime_bitmap_atlas_complete(&a), 0) << c.name;
    }
    EXPECT_EQ(veskar_v1_runtime_bitmap_atlas_complete(nullptr), 0);
}
