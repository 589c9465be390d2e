// The IPL loader search, the initial level's binding and placement, the ISO
// projection and the object tables, over the synthetic disc's images (whose
// boot chain and initial level are our own bytes at the disc's places) and
// small fixtures.
#include "veskar/formats/veskar_v1_track02_initial_level.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

// The pointer is valid only while the string lives and is not resized.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The readers recognise an image by its digest, so each test needs a catalogue that names the
// synthetic images. SetUp installs the plain one, and a test that changes an image installs it
// again with one more entry through named_copy.
class VeskarInitialLevel : public ::testing::Test {
protected:
    void SetUp() override { install(""); }
    void install(const std::string &extra) {
        // The whole base text is passed each time with only this call's extra lines, so an entry
        // from an earlier call is not passed on. A failed assertion here leaves this helper, not
        // the test that called it.
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + extra, &error)) << error;
    }
    // Returns a string by value. Its c_str() may be passed straight into a call, but must not be
    // kept beyond that statement.
    static std::string md5(int variant) { return veskar_v1_track02_md5_for_variant(variant); }
    // A changed copy of an image, named as its own variant so that the
    // readers take it for the edition.
    std::string named_copy(const std::string &image, int variant) {
        // Any variant other than 1 or 2 gets the CloneCD tag, so the helper suits the three raw
        // editions only.
        const std::string tag = variant == 1 ? "pce-jp" : variant == 2 ? "pce-en" : "pce-en-clonecd";
        // The entry holds the digest of the changed bytes, so the image must be finished before
        // this call. Any later edit would leave the digest naming different bytes.
        install("edition veskar " + tag + " " + gktest::md5_of(image) + "\n");
        return gktest::md5_of(image);
    }
    gktest::ScopedTestCatalogue catalogue;
};

// Binding takes the place of a descriptor table, and the block lies 43090 raw bytes before it. The
// block starts at 16 + 276 = 292 in its sector, and 292 + 43090 = 18 * 2352 + 1046, so the table
// is 18 sectors further on.
constexpr uint64_t kUsAnchor = vk::kUsBinDescriptorAnchors[0];

// The first square of the initial level whose low five bits are 1, row by
// row: where the level's entrance is.
std::pair<int, int> entrance() {
    const std::string &b = vk::initial_level_block();
    // The squares follow a 12-byte header, 32 to a row and 27 rows, which makes 864. Index 70
    // would be column 6 of row 2.
    for (int i = 0; i < 864; ++i) {
        if (((uint8_t)b[12 + (size_t)i] & 0x1F) == 1) return {i % 32, i / 32};
    }
    // With no such square the result is a pair that no real position can equal.
    return {-1, -1};
}

}  // namespace

// The three raw images start their data track at different sectors: 224, 225 and 0. Most places
// the search reports are the base plus a fixed distance, so for the US image the loader is at 225
// + 931 = 1156 and stage 2 at 225 + 999 = 1224.
TEST_F(VeskarInitialLevel, TheIplLoaderIsFoundAtEachRawEditionsTrackBase) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *image;
        int variant;
        uint64_t base, ipl_sectors, dynamic;
    } cases[] = {{&d.jp_bin, 1, 224, 3, 1247}, {&d.us_bin, 2, 225, 4, 1248}, {&d.clonecd, 3, 0, 4, 1248}};
    for (const auto &c : cases) {
        VeskarV1Track02IplLoader loader;
        ASSERT_EQ(veskar_v1_track02_find_ipl_loader(bytes(*c.image), c.image->size(), md5(c.variant).c_str(), &loader),
                  1)
            << c.variant;
        EXPECT_EQ(loader.found, 1u);
        EXPECT_EQ(loader.variant, (uint32_t)c.variant);
        EXPECT_EQ(loader.track_base, c.base);
        EXPECT_EQ(loader.ipl_sector, c.base + 1);
        EXPECT_EQ(loader.ipl_loader_sector, c.base + 931);
        EXPECT_EQ(loader.ipl_loader_sector_count, c.ipl_sectors);
        EXPECT_EQ(loader.stage2_sector, c.base + 999);
        // This sector does not follow the track base: the CloneCD image, whose base is 0, reports
        // the same 1248 as the US BIN with its base of 225. Adding the base to it would be wrong.
        EXPECT_EQ(loader.dynamic_read_sector, c.dynamic);
        EXPECT_EQ(loader.pattern_offset, 193u);
        EXPECT_EQ(loader.stage2_destination, 0x3000);
        EXPECT_EQ(loader.dynamic_read_destination, 0x3800);
        EXPECT_EQ(loader.state, 7);
        // The two hashes cover the programs' user bytes only.
        EXPECT_EQ(loader.ipl_loader_hash,
                  vk::fnv1a32(c.variant == 1 ? d.jp_stream.substr(931 * 2048, 3 * 2048)
                                             : d.us_stream.substr(931 * 2048, 4 * 2048)));
        // Stage 2 covers 17 sectors, 999 to 1015 of the stream. The CloneCD image is held against
        // the US stream too, since both carry the same program.
        EXPECT_EQ(loader.stage2_hash,
                  vk::fnv1a32((c.variant == 1 ? d.jp_stream : d.us_stream).substr(999 * 2048, 17 * 2048)));
    }
}

// Three answers are kept apart. -2 means an edition whose shape is not raw sectors, -1 means
// unusable input such as a null pointer or a size one byte off, and 0 means a readable image in
// which the evidence does not hold.
TEST_F(VeskarInitialLevel, TheLoaderSearchRefusesOtherShapesAndAnyChangedFragment) {
    const vk::Disc &d = vk::disc();
    VeskarV1Track02IplLoader loader;
    EXPECT_EQ(veskar_v1_track02_find_ipl_loader(bytes(d.us_stream), d.us_stream.size(), md5(5).c_str(), &loader), -2);
    EXPECT_EQ(veskar_v1_track02_find_ipl_loader(bytes(d.us_bin), d.us_bin.size() - 1, md5(2).c_str(), &loader), -1);
    EXPECT_EQ(veskar_v1_track02_find_ipl_loader(nullptr, d.us_bin.size(), md5(2).c_str(), &loader), -1);
    // A refused call leaves found at 0, so a caller that looks only at the struct sees no loader
    // either.
    EXPECT_EQ(loader.found, 0u);

    // One byte of each kind of evidence, as user offsets of the stream.
    const struct {
        const char *what;
        size_t user;
    } changes[] = {
        {"record number", 1 * 2048 + 2},           {"sector count", 1 * 2048 + 3},
        {"system text", 1 * 2048 + 40},            {"CD-read setup", 931 * 2048 + 200},
        {"CD-execute record", 931 * 2048 + 215},   {"retry branch", 931 * 2048 + 168},
        {"stage-2 CD read", 999 * 2048 + 140},     {"stage-2 seed branch", 999 * 2048 + 126},
    };
    for (const auto &c : changes) {
        std::string image = d.us_bin;
        // Turns a user offset into a place in the raw file. The record number is user byte 2050,
        // which is byte 2 of stream sector 1, so it lies at 226 * 2352 + 16 + 2 = 531570.
        const size_t at = (225 + c.user / 2048) * 2352 + 16 + c.user % 2048;
        // Flipping the lowest bit changes the byte whatever its value was, so each case differs
        // from the good image in exactly one bit.
        image[at] = (char)(image[at] ^ 0x01);
        // Without its own catalogue entry the copy would be unknown by digest, and the refusal
        // would say nothing about the changed fragment.
        const std::string digest = named_copy(image, 2);
        EXPECT_EQ(veskar_v1_track02_find_ipl_loader(bytes(image), image.size(), digest.c_str(), &loader), 0) << c.what;
        EXPECT_EQ(loader.found, 0u) << c.what;
    }
}

// A span is a start sector and a sector count, and offsets count only the user bytes inside it.
// The match returns 1 or 0, while the hash returns 0 for a span it cannot read.
TEST_F(VeskarInitialLevel, UserSpansMatchAndHashOnlyInsideTheImage) {
    const vk::Disc &d = vk::disc();
    const uint8_t *img = bytes(d.us_bin);
    const uint64_t n = d.us_bin.size(), sectors = n / 2352;
    const std::string text = "PC Engine CD-ROM SYSTEM";
    const struct {
        // The third case reaches the same text as the first: offset 2048 + 32 from sector 225 is
        // byte 32 of sector 226. In the fourth, 2045 plus the 23 characters of the text gives
        // 2068, which is past the 2048 bytes of a single sector.
        uint64_t sector, count, offset;
        std::string want;
        int result;
    } cases[] = {
        {226, 1, 32, text, 1},
        {226, 1, 33, text, 0},
        {225, 2, 2048 + 32, text, 1},    // offsets run on into the next sector's user data
        {226, 1, 2048 - 3, text, 0},     // past the span
        {sectors - 1, 2, 0, std::string(1, '\0'), 0},  // span leaves the image
        {sectors + 5, 1, 0, "", 1},      // nothing to compare
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vkr_ipl_user_match(img, n, c.sector, c.count, c.offset, bytes(c.want), c.want.size()), c.result)
            << c.sector << "+" << c.offset;
    }
    // No sectors give the FNV-1a starting value, which is a valid hash of nothing and differs from
    // the 0 that stands for a failed read.
    EXPECT_EQ(vkr_ipl_user_hash(img, n, 226, 0), 0x811C9DC5u);
    EXPECT_EQ(vkr_ipl_user_hash(img, n, sectors - 1, 2), 0u);
    EXPECT_EQ(vkr_ipl_user_hash(nullptr, n, 226, 1), 0u);
    // Raw sector 226 is the second sector of the stream, since the track starts at 225.
    EXPECT_EQ(vkr_ipl_user_hash(img, n, 226, 1), vk::fnv1a32(d.us_stream.substr(2048, 2048)));
}

// Every shape must yield one candidate, the same block and the same entrance. Only the offsets
// differ, because raw images carry 304 more bytes per sector than the ISO streams and start their
// tracks at different sectors.
TEST_F(VeskarInitialLevel, TheOneBlockBindsBeforeTheFirstTableOnEveryReadableShape) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *image;
        int variant;
        uint64_t anchor, block, user;
    } cases[] = {
        {&d.us_bin, 2, kUsAnchor, kUsAnchor - 43090, (225 + 2898) * 2048 + 276},
        {&d.jp_bin, 1, vk::kJpBinDescriptorAnchors[0], vk::kJpBinDescriptorAnchors[0] - 43090,
         (224 + 2898) * 2048 + 276},
        {&d.clonecd, 3, vk::kCloneCdDescriptorAnchors[0], vk::kCloneCdDescriptorAnchors[0] - 43090, 2898 * 2048 + 276},
        {&d.us_stream, 5, vk::kDescriptorAnchors[0], vk::kEnvelopeHeader, vk::kEnvelopeHeader},
        {&d.jp_stream, 4, vk::kDescriptorAnchors[0], vk::kEnvelopeHeader, vk::kEnvelopeHeader},
    };
    for (const auto &c : cases) {
        const std::string digest = c.variant == 4 ? veskar_v1_track02_md5_for_variant(4) : md5(c.variant);
        VeskarV1Track02InitialLevelBinding b;
        ASSERT_EQ(veskar_v1_track02_bind_initial_level_candidate(bytes(*c.image), c.image->size(), digest.c_str(),
                                                                 c.anchor, &b),
                  1)
            << c.variant;
        EXPECT_EQ(b.status, 1);
        EXPECT_EQ(b.candidates_found, 1u);
        EXPECT_EQ(b.chosen_index, 0);
        EXPECT_EQ(b.expected_offset, c.block);
        // The offset counts raw file bytes and user_offset counts user bytes from the start of the
        // file, pregap included. For the US BIN the block is in sector 225 + 2898 = 3123, so they
        // are 3123 * 2352 + 292 = 7345588 and 3123 * 2048 + 276 = 6396180. In an ISO stream the
        // two are equal.
        EXPECT_EQ(b.candidate.offset, c.block) << c.variant;
        EXPECT_EQ(b.candidate.user_offset, c.user) << c.variant;
        EXPECT_EQ(b.candidate.user_offset_valid, 1);
        // The upper half is 0x1B = 27 rows and the lower half 0x20 = 32 columns, the size of the
        // level.
        EXPECT_EQ(b.candidate.packed_size, 0x001B0020u);
        EXPECT_EQ(b.candidate.header_value, 0x0108E938u);
        EXPECT_EQ(b.candidate.entrance_x, entrance().first);
        EXPECT_EQ(b.candidate.entrance_y, entrance().second);

        // Room for exactly the 12-byte header and the 864 squares.
        uint8_t block[876];
        uint64_t copied = 0, user = 0;
        EXPECT_EQ(veskar_v1_track02_copy_initial_level_user_data_window(bytes(*c.image), c.image->size(),
                                                                        digest.c_str(), c.anchor, block,
                                                                        sizeof block, &copied, &user),
                  1);
        EXPECT_TRUE(std::string(reinterpret_cast<char *>(block), copied) == vk::initial_level_block()) << c.variant;
        EXPECT_EQ(user, c.user);
        // A buffer one byte too small is refused outright with -1, so callers must offer at least
        // 876 bytes.
        EXPECT_EQ(veskar_v1_track02_copy_initial_level_user_data_window(bytes(*c.image), c.image->size(),
                                                                        digest.c_str(), c.anchor, block, 875,
                                                                        &copied, &user),
                  -1);
    }
}

// The binding must stand on one block and a true table anchor. Each way of losing that has its own
// result: -5 for two blocks, -2 for a wrong anchor and 0 when no block loads.
TEST_F(VeskarInitialLevel, ASecondBlockOrAMissingTableRefusesTheBinding) {
    const vk::Disc &d = vk::disc();
    VeskarV1Track02InitialLevelBinding b;
    // A second copy of the block far from the table: ambiguous, not picked.
    std::string image = d.us_bin;
    const std::string block = vk::initial_level_block();
    // The copy goes into the user data of raw sector 1000. Its 876 bytes fit within that sector's
    // 2048, and replacing an equal length keeps the image size unchanged.
    image.replace(1000 * 2352 + 16, block.size(), block);
    std::string digest = named_copy(image, 2);
    EXPECT_EQ(veskar_v1_track02_bind_initial_level_candidate(bytes(image), image.size(), digest.c_str(), kUsAnchor, &b),
              -5);
    EXPECT_EQ(b.candidates_found, 2u);
    // No index is chosen, although one of the two blocks is still at the expected distance from
    // the table.
    EXPECT_EQ(b.chosen_index, -1);
    EXPECT_STREQ(veskar_v1_track02_level_handoff_status_name(-5), "ambiguous-candidates");

    // The image here is unchanged, so the refusal comes from the anchor alone. Being one byte off
    // is refused just as a place far away is.
    EXPECT_EQ(veskar_v1_track02_bind_initial_level_candidate(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                             kUsAnchor + 1, &b),
              -2);
    EXPECT_EQ(veskar_v1_track02_bind_initial_level_candidate(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), 100,
                                                             &b),
              -2);
    // A block that no longer loads (no floor) leaves no level at all.
    image = d.us_bin;
    // Skips the 12-byte header, so the level keeps its size and loses only its squares. The 864
    // bytes end at 292 + 876 = 1168 of the raw sector, inside its user data, so a plain run of
    // writes is enough.
    const size_t squares = kUsAnchor - 43090 + 12;
    for (size_t i = 0; i < 864; ++i) image[squares + i] = 0;
    digest = named_copy(image, 2);
    EXPECT_EQ(veskar_v1_track02_bind_initial_level_candidate(bytes(image), image.size(), digest.c_str(), kUsAnchor, &b),
              0);
}

// The candidate load reports where the block was found and fills the level state, which the window
// calls then reuse as their output.
TEST_F(VeskarInitialLevel, TheCandidateAndAWindowLoadAsLevels) {
    const vk::Disc &d = vk::disc();
    auto state = std::make_unique<VeskarV1LevelState>();
    VeskarV1Track02LevelLoadResult r;
    ASSERT_EQ(veskar_v1_track02_load_initial_level_candidate(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                             kUsAnchor, 1, 0, state.get(), &r),
              1);
    EXPECT_EQ(r.window_index, 9u);
    EXPECT_EQ(r.start, kUsAnchor - 43090);
    EXPECT_EQ(r.width, 32);
    EXPECT_EQ(r.height, 27);
    // Two separate fields report success: level_status is 0 for a good level, while loaded is 1.
    EXPECT_EQ(r.level_status, 0);
    EXPECT_EQ(r.loaded, 1);
    EXPECT_EQ(state->width, 32);
    EXPECT_EQ(state->entrance_x, entrance().first);
    EXPECT_EQ(state->entrance_y, entrance().second);

    // Window 0 of the ISO's first bank is data that is no level; the table's
    // own window is not data.
    const uint64_t table = vk::kDescriptorAnchors[0];
    // Three refusals have three codes. Window 5 gives -3, an anchor two bytes off gives -2, and
    // window 9 gives -1. The candidate load reports 9 as its window_index, yet this call does not
    // accept that number as a window.
    EXPECT_EQ(veskar_v1_track02_load_descriptor_window_level(bytes(d.us_stream), d.us_stream.size(), table, 5, 1, 0,
                                                             state.get(), &r),
              -3);
    EXPECT_EQ(veskar_v1_track02_load_descriptor_window_level(bytes(d.us_stream), d.us_stream.size(), table + 2, 0, 1,
                                                             0, state.get(), &r),
              -2);
    EXPECT_EQ(veskar_v1_track02_load_descriptor_window_level(bytes(d.us_stream), d.us_stream.size(), table, 9, 1, 0,
                                                             state.get(), &r),
              -1);
}

// The boundary is captured first, then the envelope and the object table are decoded from the same
// image. The sector is given relative to the track base, so all three raw editions report 2898.
TEST_F(VeskarInitialLevel, TheBoundaryEnvelopeAndObjectTableFollowTheLoader) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *image;
        int variant;
    } cases[] = {{&d.us_bin, 2}, {&d.jp_bin, 1}, {&d.clonecd, 3}};
    for (const auto &c : cases) {
        VeskarV1Track02ObjectBoundary b;
        ASSERT_EQ(veskar_v1_track02_capture_initial_level_object_boundary(bytes(*c.image), c.image->size(),
                                                                          md5(c.variant).c_str(), &b),
                  1)
            << c.variant;
        EXPECT_EQ(b.relative_sector, 2898u);
        EXPECT_EQ(b.sector_offset, 276u);
        EXPECT_EQ(b.length, 876u);
        // The block fills bytes 276 to 1151 of its sector, which leaves a tail of 896 bytes.
        EXPECT_EQ(b.tail_length, 2048u - 276 - 876);
        EXPECT_EQ(b.kept_word, 0x0103);
        // The first two header words, in the order the level stores them.
        const std::string block = vk::initial_level_block();
        // Both words are read high byte first, unlike the object table's count, which is stored
        // low byte first.
        EXPECT_EQ(b.width, (uint8_t)block[0] << 8 | (uint8_t)block[1]);
        EXPECT_EQ(b.height, (uint8_t)block[2] << 8 | (uint8_t)block[3]);
        // As the two differ, a reader that swapped the fields could not pass the checks above.
        EXPECT_NE(b.width, b.height);
        EXPECT_EQ(b.block_hash, vk::fnv1a32(vk::initial_level_block()));
        EXPECT_NE(b.boundary_hash, 0u);

        VeskarV1Track02InitialLevelEnvelope e;
        ASSERT_EQ(veskar_v1_track02_decode_initial_level_envelope(bytes(*c.image), c.image->size(),
                                                                  md5(c.variant).c_str(), &e),
                  1);
        EXPECT_EQ(e.payload_length, 864u);
        // The payload is the squares alone, so its hash starts after the 12-byte header, while
        // block_hash covers the header too.
        EXPECT_EQ(e.payload_hash, vk::fnv1a32(vk::initial_level_block().substr(12)));
        // The envelope hash goes on from the payload hash, taking in the boundary hash first and
        // the length second. The order matters, and the value changes if any of the three does.
        EXPECT_EQ(e.envelope_hash,
                  gk_fnv1a32_word(gk_fnv1a32_word(e.payload_hash, b.boundary_hash), 864u));

        VeskarV1Track02InitialObjectTable t;
        ASSERT_EQ(veskar_v1_track02_decode_initial_level_object_table(bytes(*c.image), c.image->size(),
                                                                      md5(c.variant).c_str(), &t),
                  1);
        EXPECT_EQ(t.table.declared_count, 3u);
        EXPECT_EQ(t.table.valid, 1);
        // Only bit 0 is set, so all three entries belong to level 0.
        EXPECT_EQ(t.table.level_mask, 1u);
        EXPECT_EQ(t.table.entries[1][2], 10);
    }
    VeskarV1Track02ObjectBoundary b;
    // An ISO stream is refused with -2, as in the loader search, and the struct reports nothing
    // found.
    EXPECT_EQ(veskar_v1_track02_capture_initial_level_object_boundary(bytes(d.us_stream), d.us_stream.size(),
                                                                      md5(5).c_str(), &b),
              -2);
    EXPECT_EQ(b.found, 0);
}

// The projection compares the ISO with the raw image's user data from the track base on. An ISO
// that differs in length or content gives 0, while a raw image of the wrong size gives -1.
TEST_F(VeskarInitialLevel, TheUsIsoIsTheExactUserDataOfTheRawImage) {
    const vk::Disc &d = vk::disc();
    VeskarV1Track02IsoProjection p;
    ASSERT_EQ(veskar_v1_track02_verify_canonical_iso_projection(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                                bytes(d.us_stream), d.us_stream.size(), &p),
              1);
    EXPECT_EQ(p.track_base, 225u);
    // Counted in the ISO and so without the track base: 2898 * 2048 + 276 = 5935380.
    EXPECT_EQ(p.block_offset, 2898u * 2048 + 276);
    EXPECT_EQ(p.block_hash, vk::fnv1a32(vk::initial_level_block()));
    EXPECT_NE(p.projection_hash, 0u);

    const std::string shorter = d.us_stream.substr(0, d.us_stream.size() - 1);
    EXPECT_EQ(veskar_v1_track02_verify_canonical_iso_projection(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                                bytes(shorter), shorter.size(), &p),
              0);
    std::string changed = d.us_stream;
    // Sector 3000 lies well behind the level block in sector 2898, so this shows that the
    // comparison covers more than the block.
    changed[3000 * 2048 + 7] ^= 0x40;
    EXPECT_EQ(veskar_v1_track02_verify_canonical_iso_projection(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                                bytes(changed), changed.size(), &p),
              0);
    // The same struct held a successful projection at the start of the test, so a refused call has
    // to clear it.
    EXPECT_EQ(p.found, 0);
    EXPECT_EQ(veskar_v1_track02_verify_canonical_iso_projection(bytes(d.us_bin), d.us_bin.size() - 1, md5(2).c_str(),
                                                                bytes(d.us_stream), d.us_stream.size(), &p),
              -1);
}

// A track-splitting tool reads the one-BIN sheet's data track as an ISO of
// its own making; the projection holds against that file too.
TEST_F(VeskarInitialLevel, TheProjectionHoldsForATrackSplittingToolsIso) {
    // The test needs a program that may be missing, so it is skipped in that case and not failed.
    if (gktest::run_program({"sh", "-c", "command -v bchunk"}).exit_code != 0) GTEST_SKIP() << "bchunk is not installed";
    const vk::Disc &d = vk::disc();
    gktest::TempDir dir;
    // The tool works on files, so the image and its cue sheet are first written to a temporary
    // directory, where its output lands too.
    ASSERT_TRUE(vk::write_us_one_bin(dir.path()));
    const gktest::RunResult r = gktest::run_program(
        {"sh", "-c", "cd '" + dir.path() + "' && bchunk -w '" + vk::kOneBin + "' '" + vk::kOneBinCue + "' track"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string iso;
    // The tool adds the track number to the base name it is given, so track 2 becomes track02.iso.
    ASSERT_TRUE(gktest::read_file(dir.file("track02.iso"), &iso));
    VeskarV1Track02IsoProjection p;
    EXPECT_EQ(veskar_v1_track02_verify_canonical_iso_projection(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                                bytes(iso), iso.size(), &p),
              1);
}

TEST(VeskarObjectTable, EntriesAreCheckedInOrderAndCountedPerLevel) {
    // Builds a table from a count, low byte first, and the entries as given. The two need not
    // agree, which lets a case declare more entries than it holds: a count of 65 is stored as 41
    // 00 with nothing after it.
    auto table = [](uint16_t count, std::vector<std::vector<uint8_t>> entries) {
        std::vector<uint8_t> t = {(uint8_t)(count & 0xFF), (uint8_t)(count >> 8)};
        for (const auto &e : entries) t.insert(t.end(), e.begin(), e.end());
        return t;
    };
    const std::vector<uint8_t> good = {1, 2, 3, 4, 0, 9, 9, 9};
    // Both coordinates are at 31, the largest allowed, and byte 4 puts the entry on level 3.
    const std::vector<uint8_t> on_level3 = {5, 6, 31, 31, 3, 0, 0, 0};
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        int result, status;
        // The index of the entry that failed. It is 0 both for a bad first entry and for failures
        // that concern no entry, so the status has to be read with it.
        uint64_t rejected;
    } cases[] = {
        {"empty", table(0, {}), -4, 1, 0},
        {"65 entries", table(65, {}), -3, 2, 0},
        {"shorter than declared", table(2, {good}), -2, 3, 0},
        {"byte 0 zero", table(2, {good, {0, 1, 1, 1, 0, 0, 0, 0}}), -3, 4, 1},
        {"byte 1 zero", table(1, {{1, 0, 1, 1, 0, 0, 0, 0}}), -3, 5, 0},
        {"x of 32", table(2, {good, {1, 1, 32, 1, 0, 0, 0, 0}}), -3, 6, 1},
        {"y of 32", table(1, {{1, 1, 1, 32, 0, 0, 0, 0}}), -3, 7, 0},
        {"level 8", table(1, {{1, 1, 1, 1, 8, 0, 0, 0}}), -3, 8, 0},
        {"two levels", table(3, {good, on_level3, good}), 1, 0, 0},
    };
    // The status tells apart what the result joins together, since -3 covers an excessive count
    // and every bad entry. The 65-entry table has no entry bytes at all and still gets status 2,
    // so the count limit is checked before the length.
    for (const auto &c : cases) {
        VeskarV1Track02ObjectTable t;
        EXPECT_EQ(veskar_v1_track02_read_object_table(c.bytes.data(), c.bytes.size(), &t), c.result) << c.what;
        EXPECT_EQ(t.status, c.status) << c.what;
        EXPECT_EQ(t.rejected_index, c.rejected) << c.what;
        EXPECT_EQ(t.valid, c.result == 1) << c.what;
    }
    VeskarV1Track02ObjectTable t;
    const std::vector<uint8_t> many = table(65, {});
    ASSERT_EQ(veskar_v1_track02_read_object_table(many.data(), many.size(), &t), -3);
    // At most 64 entries are allowed, so one is in excess. The size is worked out from the
    // declared count, 2 + 8 * 65 = 522, and not from the two bytes passed in.
    EXPECT_EQ(t.excess, 1u);
    EXPECT_EQ(t.table_size, 2u + 8 * 65);

    const std::vector<uint8_t> two = table(3, {good, on_level3, good});
    ASSERT_EQ(veskar_v1_track02_read_object_table(two.data(), two.size(), &t), 1);
    // Bits 0 and 3 are set for levels 0 and 3.
    EXPECT_EQ(t.level_mask, 0x09u);
    EXPECT_EQ(t.levels[0].count, 2u);
    EXPECT_EQ(t.levels[0].first_index, 0u);
    // The indices refer to the whole table. Level 0 has entries 0 and 2 with level 3's entry
    // between them, so first and last do not mark an unbroken run.
    EXPECT_EQ(t.levels[0].last_index, 2u);
    EXPECT_EQ(t.levels[3].count, 1u);
    // A level's hash runs over its own entries in table order and leaves out those of other
    // levels, so two equal entries count twice.
    EXPECT_EQ(t.levels[0].entry_hash, vk::fnv1a32(std::string(good.begin(), good.end()) +
                                                  std::string(good.begin(), good.end())));

    // One level of a source's table.
    auto source = std::make_unique<VeskarV1Track02ObjectSource>();
    source->found = 1;
    source->kind = 1;
    // The table just decoded is put into a hand-made source, which spares the test a disc image.
    source->table = t;
    VeskarV1Track02ObjectTable level;
    EXPECT_EQ(veskar_v1_track02_decode_dungeon_level_object_table(source.get(), 3, &level), 1);
    EXPECT_EQ(level.accepted_count, 1u);
    // The chosen level's entries are packed from the front: entry 1 of the full table becomes
    // entry 0 here.
    EXPECT_EQ(level.entries[0][0], 5);
    source->kind = 2;
    EXPECT_EQ(veskar_v1_track02_decode_dungeon_level_object_table(source.get(), 3, &level), 0);
    // Level 8 gives -1 even though the kind is still 2, so the level's range is checked before the
    // kind.
    EXPECT_EQ(veskar_v1_track02_decode_dungeon_level_object_table(source.get(), 8, &level), -1);
}
