// The start-up media receipt over the synthetic Atari ST edition's files:
// a stable seal, a change remembered for good, the refusals, and the size
// of a virtual path being its container's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/rqz_atari_edition.h"
#include "rqz/media/rqz_v1_startup_real_receipt.h"
#include "support/test_support.h"

namespace {

// The edition's files are written to a temporary folder, and the two inputs are named as virtual
// paths, a container file followed by "::" and the member. Digests and sizes come from the same
// bytes in memory rather than from the disk, so fill() passes values that are worked out apart
// from the code under test.
class RqzStartupRealReceipt : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        graphics_ = media_.file("RQZ-A.MSA") + "::GRAPHICS.DAT";
        dungeon_ = media_.file("RQZ-B.ST") + "::DUNGEON.DAT";
        const gktest::Bytes g = gktest::rqz_atari_graphics_dat(), d = gktest::rqz_synthetic_dungeon_dat();
        graphics_md5_ = gktest::md5_of(std::string(g.begin(), g.end()));
        dungeon_md5_ = gktest::md5_of(std::string(d.begin(), d.end()));
        graphics_size_ = g.size();
        dungeon_size_ = d.size();
    }
    // Two arguments pack a pair of values into one 64-bit word. Mode 7 sits in the upper half and
    // graphics kind 3 in the lower, as the assertions on a.mode and a.graphics_kind show. In
    // found, the upper half says the graphics file was found and the lower half that a pair is
    // ready, so 0x100000001 sets both. The 4 is the variant and the last 1 says the dungeon was
    // found.
    int fill(RqzV1StartupRealReceipt *r, const std::string &dungeon_md5, uint64_t found = 0x100000001ull) {
        return rqz_v1_startup_real_receipt_from_profile_fields(
            media_.path().c_str(), graphics_.c_str(), dungeon_.c_str(), graphics_md5_.c_str(), dungeon_md5.c_str(),
            graphics_size_, dungeon_size_, 4, (uint64_t)7 << 32 | 3, found, 1, r);
    }

    gktest::TempDir media_;
    std::string graphics_, dungeon_, graphics_md5_, dungeon_md5_;
    uint64_t graphics_size_ = 0, dungeon_size_ = 0;
};

TEST_F(RqzStartupRealReceipt, SealIsStableAndAChangeIsKept) {
    RqzV1StartupRealReceipt a, b;
    ASSERT_EQ(fill(&a, dungeon_md5_), 1);
    // Separate receipts from equal inputs must seal alike, so the hash may depend on nothing but
    // the fields.
    ASSERT_EQ(fill(&b, dungeon_md5_), 1);
    EXPECT_NE(a.hash, 0u);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(std::strlen(a.hash_text), 16u);
    // Sixteen hex digits and the terminator. The %016 padding matters because a hash with leading
    // zeros must still give sixteen characters.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)a.hash);
    EXPECT_STREQ(a.hash_text, text);
    EXPECT_EQ(a.mode, 7u);
    EXPECT_EQ(a.graphics_kind, 3u);
    EXPECT_EQ(a.variant, 4u);
    EXPECT_EQ(rqz_v1_startup_real_receipt_recompute_hash(&a), 1);
    EXPECT_EQ(a.hash, b.hash);

    // Flipping the lowest bit turns the final 'T' into 'U', so the path keeps its length and one
    // character alone differs from what was sealed.
    a.dungeon_path[std::strlen(a.dungeon_path) - 1] ^= 1;
    EXPECT_EQ(rqz_v1_startup_real_receipt_recompute_hash(&a), 0);
    EXPECT_EQ(a.changed, 1u);
    EXPECT_EQ(a.hash, 0u);
    // A second flip restores the 'T' and the sealed bytes, yet recomputing still fails because the
    // changed mark outlives the repair.
    a.dungeon_path[std::strlen(a.dungeon_path) - 1] ^= 1;  // even put back
    EXPECT_EQ(rqz_v1_startup_real_receipt_recompute_hash(&a), 0);
    EXPECT_EQ(rqz_v1_startup_real_receipt_recompute_hash(&a), 0);
    EXPECT_EQ(a.hash_text[0], 0);
}

TEST_F(RqzStartupRealReceipt, RefusalsAndIncompleteReceipts) {
    RqzV1StartupRealReceipt r;
    // An empty digest refuses the seal, but the receipt is still partly written: the mode and data
    // folder are kept while the graphics path stays empty.
    EXPECT_EQ(fill(&r, ""), 0);
    EXPECT_EQ(r.hash, 0u);
    EXPECT_EQ(r.mode, 7u);
    EXPECT_EQ(std::string(r.data_folder), media_.path());
    EXPECT_EQ(r.graphics_path[0], 0);
    // With 0x1 the upper half of the found word is zero; the next call clears the lower half
    // instead.
    EXPECT_EQ(fill(&r, dungeon_md5_, 0x1ull), 0) << "the graphics file not found";
    EXPECT_EQ(fill(&r, dungeon_md5_, 0x100000000ull), 0) << "no pair ready";
    // Both halves of the found word are set here, while the dungeon flag before the receipt is
    // zero. The folder is null as well, which the call has to survive.
    EXPECT_EQ(rqz_v1_startup_real_receipt_from_profile_fields(nullptr, graphics_.c_str(), dungeon_.c_str(),
                                                              graphics_md5_.c_str(), dungeon_md5_.c_str(), 1, 1, 4, 3,
                                                              0x100000001ull, 0, &r),
              0)
        << "the dungeon not found";
    // A receipt that was never complete recomputes to 1 with hash 0.
    ASSERT_EQ(fill(&r, dungeon_md5_), 1);
    // Clearing one completeness mark is not treated like an altered path: recomputing still
    // returns 1, but there is no seal to give, so the hash is zero.
    r.complete[3] = 0;
    EXPECT_EQ(rqz_v1_startup_real_receipt_recompute_hash(&r), 1);
    EXPECT_EQ(r.hash, 0u);
    EXPECT_EQ(rqz_v1_startup_real_receipt_recompute_hash(nullptr), 0);
    // A path that does not fit is not cut.
    const std::string long_path = "/" + std::string(600, 'p');
    EXPECT_EQ(rqz_v1_startup_real_receipt_from_profile_fields("", long_path.c_str(), dungeon_.c_str(),
                                                              graphics_md5_.c_str(), dungeon_md5_.c_str(), 1, 1, 4, 3,
                                                              0x100000001ull, 1, &r),
              0);
    // The receipt held a graphics path from the earlier successful fill, so an empty field also
    // shows that no stale path is left behind.
    EXPECT_EQ(r.graphics_path[0], 0);
    EXPECT_STREQ(rqz_v1_startup_real_result_name(-3), "RQZ_V1_STARTUP_REAL_ERR_BOOT_SCAN");
}

TEST_F(RqzStartupRealReceipt, VirtualPathSizeIsTheContainers) {
    uint64_t size = 0;
    // The answer is 720 * 1024 = 737280, the size of RQZ-B.ST, and not the length of the
    // DUNGEON.DAT member inside it.
    ASSERT_EQ(rqz_v1_startup_real_path_size(dungeon_.c_str(), &size), 1);
    EXPECT_EQ(size, 737280u);
    // A path without "::" names a plain file, so its own size is returned.
    ASSERT_EQ(rqz_v1_startup_real_path_size(media_.file(gktest::kRqzTk1PartyFile).c_str(), &size), 1);
    EXPECT_EQ(size, gktest::rqz_synthetic_tk1_party_file().size());
    EXPECT_EQ(rqz_v1_startup_real_path_size(media_.file("NONE").c_str(), &size), 0);
    EXPECT_EQ(rqz_v1_startup_real_path_size(media_.path().c_str(), &size), 0) << "a folder";
    // Nothing stands before the separator, so there is no container to measure.
    EXPECT_EQ(rqz_v1_startup_real_path_size("::member", &size), 0);
}

}  // namespace
