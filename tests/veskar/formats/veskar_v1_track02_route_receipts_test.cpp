// The object-table and level route receipts over the synthetic disc's
// banks, and their Japanese/US comparisons.
#include "veskar/formats/veskar_v1_track02_route_receipts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

// Views the string's buffer as bytes without copying, so the string must outlive the pointer and
// stay unmodified while it is in use.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Installs the test catalogue anew for each test, since gtest builds a fresh fixture every time.
// The catalogue is a member, so it stays in place until that test's fixture is destroyed.
class VeskarRouteReceipts : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no receipt is captured
        // without the catalogue.
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    // Returns a string by value. Callers take c_str() inside the call's own argument list, where
    // the temporary lives until the full expression ends; storing that pointer for later would
    // leave it dangling.
    static std::string md5(int variant) { return veskar_v1_track02_md5_for_variant(variant); }
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

// Captures the object-table receipt for the US and Japanese images and expects the same counts
// from both, with only the anchor positions differing. Images that must be refused follow the
// loop.
TEST_F(VeskarRouteReceipts, EveryBankOffersItsObjectWindows) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *image;
        int variant;
        const uint64_t *anchors;
    } cases[] = {{&d.us_bin, 2, vk::kUsBinDescriptorAnchors}, {&d.jp_bin, 1, vk::kJpBinDescriptorAnchors}};
    for (const auto &c : cases) {
        auto r = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
        ASSERT_EQ(veskar_v1_track02_capture_object_table_route_receipt(bytes(*c.image), c.image->size(),
                                                                       md5(c.variant).c_str(), r.get()),
                  1)
            << c.variant;
        EXPECT_EQ(r->signal_status, 1);
        EXPECT_EQ(r->banks_bound, 3u);
        // One bit per bank: 1 + 2 + 4 = 7 for the three banks bound.
        EXPECT_EQ(r->bank_mask, 7u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r->positions[i], c.anchors[i]);
        // Nine windows in each of three banks make 27. Three of each nine hold objects, which
        // gives the 9 expected for object_windows.
        EXPECT_EQ(r->total_windows, 27u);
        EXPECT_EQ(r->role_mask, 0x7u);
        EXPECT_EQ(r->descriptor_mask, 7u);
        EXPECT_EQ(r->route_mask, 7u);
        // Windows 6 to 8 of each bank hold data after the table.
        EXPECT_EQ(r->object_windows, 9u);
        // Window indices start at 0, so the first object window of the first bank is 6.
        EXPECT_EQ(r->first[0].entry_index, 6u);
        EXPECT_EQ(r->first[0].distance_valid, 1);
        EXPECT_EQ(r->first[0].user_offset_valid, 1);
        EXPECT_EQ(r->complete_not_blocked, 1);
        // A second capture of the same input into its own allocation must hash alike, so an
        // address or other run-dependent value leaking into the hash would show up here.
        auto again = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
        veskar_v1_track02_capture_object_table_route_receipt(bytes(*c.image), c.image->size(),
                                                             md5(c.variant).c_str(), again.get());
        EXPECT_EQ(again->hash, r->hash);
    }
    auto r = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
    EXPECT_EQ(veskar_v1_track02_capture_object_table_route_receipt(bytes(d.jp_end), d.jp_end.size(),
                                                                   veskar_v1_track02_md5_for_variant(6), r.get()),
              0);
    EXPECT_NE(r->signal_status, 1);
    EXPECT_EQ(r->banks_bound, 0u);
    // The US image that passed in the loop is refused here, and the status must be exactly -1,
    // where the previous case only rules out 1.
    EXPECT_EQ(veskar_v1_track02_capture_object_table_route_receipt(bytes(d.us_bin), d.us_bin.size(), "", r.get()), 0);
    EXPECT_EQ(r->signal_status, -1);
}

// All three banks are seen but just one hands off to the level route, and the capture still
// succeeds. Unbound banks are therefore a normal result and not a failure.
TEST_F(VeskarRouteReceipts, TheLevelRouteIsTheFirstTablesHandoff) {
    const vk::Disc &d = vk::disc();
    auto r = std::make_unique<VeskarV1Track02LevelRouteReceipt>();
    ASSERT_EQ(veskar_v1_track02_capture_level_route_receipt(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), r.get()),
              1);
    EXPECT_EQ(r->bank_count, 3u);
    EXPECT_EQ(r->banks_seen, 7u);
    // Only the first table lies where the initial level expects it.
    EXPECT_EQ(r->handoffs_bound, 1u);
    EXPECT_EQ(r->bound_mask, 1u);
    // Bits 1 and 2 are the unbound banks. Together with bound_mask 1 they make up banks_seen, 7,
    // with no bank in both masks.
    EXPECT_EQ(r->unbound_mask, 6u);
    EXPECT_EQ(r->evidence, 0x17u);
    EXPECT_EQ(r->first_handoff.anchor, vk::kUsBinDescriptorAnchors[0]);
    // The route starts 43090 bytes before the first anchor. The subtraction is unsigned, so an
    // anchor smaller than that would wrap to a huge offset.
    EXPECT_EQ(r->route.offset, vk::kUsBinDescriptorAnchors[0] - 43090);
    EXPECT_EQ(r->route.count, 1u);
    EXPECT_EQ(r->first_handoff.tag, 0x0108E938u);
    EXPECT_EQ(r->profiled, 9u);
    EXPECT_EQ(r->bank_profiled[2], 3u);
    // Agrees with bit 1 of unbound_mask: the second bank was seen but not bound.
    EXPECT_EQ(r->banks[1].status, 0);
}

// Captures all four receipts first, compares them while intact, and spoils the US ones only at the
// end. The order matters because the later steps overwrite fields that the earlier comparisons
// depend on.
TEST_F(VeskarRouteReceipts, JapaneseAndUsReceiptsCompare) {
    const vk::Disc &d = vk::disc();
    auto jo = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
    auto uo = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
    auto jl = std::make_unique<VeskarV1Track02LevelRouteReceipt>();
    auto ul = std::make_unique<VeskarV1Track02LevelRouteReceipt>();
    ASSERT_EQ(veskar_v1_track02_capture_object_table_route_receipt(bytes(d.jp_bin), d.jp_bin.size(), md5(1).c_str(),
                                                                   jo.get()),
              1);
    ASSERT_EQ(veskar_v1_track02_capture_object_table_route_receipt(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                                   uo.get()),
              1);
    ASSERT_EQ(veskar_v1_track02_capture_level_route_receipt(bytes(d.jp_bin), d.jp_bin.size(), md5(1).c_str(), jl.get()),
              1);
    ASSERT_EQ(veskar_v1_track02_capture_level_route_receipt(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), ul.get()),
              1);

    VeskarV1Track02ObjectLayoutComparison o;
    // The US receipt is passed first, yet variants[0] must be 1, the Japanese variant, so the
    // result is ordered by variant and not by argument.
    EXPECT_EQ(veskar_v1_track02_compare_object_table_layout_variants(uo.get(), jo.get(), &o), 1);
    EXPECT_EQ(o.variants[0], 1);
    EXPECT_EQ(o.intersection, 0u);  // no consensus is captured
    VeskarV1Track02ObjectLayoutComparison o2;
    veskar_v1_track02_compare_object_table_layout_variants(jo.get(), uo.get(), &o2);
    // Swapping the arguments must not change the hash either.
    EXPECT_EQ(o2.hash, o.hash);

    VeskarV1Track02LevelLayoutComparison l;
    EXPECT_EQ(veskar_v1_track02_compare_nonstartup_level_layout_variants(jl.get(), ul.get(), &l), 1);
    EXPECT_EQ(l.compared_mask, 7u);
    // Every compared bank has to land in the matching or the differing mask. The test leaves open
    // which one, so it does not depend on how alike the two images are.
    EXPECT_EQ(l.match_mask | l.differing_mask, 7u);
    EXPECT_EQ(l.counts[0], 3u);

    // Both receipts are good here; the pair is refused because it holds the same variant twice.
    EXPECT_EQ(veskar_v1_track02_compare_nonstartup_level_layout_variants(ul.get(), ul.get(), &l), -3);
    EXPECT_STREQ(veskar_v1_track02_nonstartup_level_layout_comparison_status_name(-3), "unsupported-variant-pair");
    // From here on the US object receipt is unusable, and the comparison must report -2 although
    // its other fields still hold the captured data.
    uo->ok = 0;
    EXPECT_EQ(veskar_v1_track02_compare_object_table_layout_variants(jo.get(), uo.get(), &o), -2);
    ul->zero = 1;
    EXPECT_EQ(veskar_v1_track02_compare_nonstartup_level_layout_variants(jl.get(), ul.get(), &l), -2);
    // The US receipt is already spoiled, so getting -1 and not -2 shows that the null argument is
    // reported ahead of a bad receipt.
    EXPECT_EQ(veskar_v1_track02_compare_nonstartup_level_layout_variants(nullptr, ul.get(), &l), -1);
}
