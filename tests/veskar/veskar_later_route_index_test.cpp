// The later-route index of one campaign: which candidate lists build it and
// which built indexes stay current for a route key.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "veskar/veskar_track02_trace.h"

namespace {

// Not zero, because a build for key 0 is expected to be refused further down.
constexpr uint32_t kKey = 0xC0FFEE;

// Makes an entry that the build accepts, so a test can spoil one field and know that field caused
// the refusal. Both route identities hold the same value, as entries whose identities differ are
// refused.
VeskarV1LaterRouteCandidateEntry candidate(uint32_t identity) {
    VeskarV1LaterRouteCandidateEntry e{};
    e.status = 2;
    for (uint32_t &w : e.words) w = 5;
    e.route_word = static_cast<uint16_t>(0x100 + identity);
    e.route_identity[0] = e.route_identity[1] = identity;
    e.last_word = 9;
    e.campaign_key = kKey;
    std::snprintf(e.md5_a, sizeof e.md5_a, "%s", "0123456789abcdef0123456789abcdef");
    std::snprintf(e.md5_b, sizeof e.md5_b, "%s", "fedcba9876543210fedcba9876543210");
    return e;
}

// Identities count from 1, so out[k] holds identity k + 1; the index checks below rely on that.
std::vector<VeskarV1LaterRouteCandidateEntry> candidates(uint32_t n) {
    std::vector<VeskarV1LaterRouteCandidateEntry> out;
    for (uint32_t i = 1; i <= n; ++i) out.push_back(candidate(i));
    return out;
}

}  // namespace

TEST(VeskarLaterRouteIndex, BuildsFromCompleteCandidatesOfOneCampaign) {
    // With the repeat of route 4 appended the list holds 17 entries, but the first build is told
    // of 16 and never sees the repeat.
    std::vector<VeskarV1LaterRouteCandidateEntry> list = candidates(16);
    list.push_back(candidate(4));  // the same route again adds nothing
    VeskarV1LaterRouteCampaignIndex index;
    ASSERT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_build(list.data(), 16, kKey, &index), 1);
    EXPECT_EQ(index.valid, 1u);
    EXPECT_EQ(index.complete, 1u);
    EXPECT_EQ(index.count, 16u);
    list.erase(list.begin() + 5, list.begin() + 16);  // 1-5 and the repeat of 4
    ASSERT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_build(list.data(), 6, kKey, &index), 1);
    EXPECT_EQ(index.count, 5u);
    // Slot 4 holds route 5, so routes keep the order in which they were first seen and the repeat
    // took no slot.
    EXPECT_EQ(index.entries[4].route_identity[0], 5u);

    VeskarV1LaterRouteCampaignIndex work;
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_current(&index, kKey, &work), 1);
    EXPECT_EQ(work.count, 5u);
    // work still holds the 5 routes of the call before; a key that does not match must clear it,
    // not leave stale routes behind.
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_current(&index, kKey + 1, &work), 0);
    EXPECT_EQ(work.count, 0u);
    VeskarV1LaterRouteCampaignIndex incomplete = index;
    incomplete.complete = 0;
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_current(&incomplete, kKey, &work), 0);
    incomplete = index;
    // One more than the 16 routes the index accepted above.
    incomplete.count = 17;
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_current(&incomplete, kKey, &work), 0);
}

TEST(VeskarLaterRouteIndex, RefusedListsKeepWhatWasBuiltWithValidZero) {
    const std::vector<VeskarV1LaterRouteCandidateEntry> seventeen = candidates(17);
    // Left uninitialised and reused below, so the zero counts can only come from the build itself.
    VeskarV1LaterRouteCampaignIndex index;
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_build(seventeen.data(), 17, kKey, &index), 0);
    EXPECT_EQ(index.count, 0u);
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_build(seventeen.data(), 3, 0, &index), 0);
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_build(nullptr, 3, kKey, &index), 0);
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_build(seventeen.data(), 3, kKey, nullptr), 0);

    const struct {
        const char *what;
        void (*change)(VeskarV1LaterRouteCandidateEntry &);
    } cases[] = {
        {"status 1", [](VeskarV1LaterRouteCandidateEntry &e) { e.status = 1; }},
        {"a zero word", [](VeskarV1LaterRouteCandidateEntry &e) { e.words[3] = 0; }},
        {"route identities that differ", [](VeskarV1LaterRouteCandidateEntry &e) { e.route_identity[1] = 99; }},
        {"another campaign", [](VeskarV1LaterRouteCandidateEntry &e) { e.campaign_key = 1; }},
        {"another disc", [](VeskarV1LaterRouteCandidateEntry &e) { e.md5_b[0] = '0'; }},
        {"a short MD5", [](VeskarV1LaterRouteCandidateEntry &e) { e.md5_a[31] = 0; }},
        {"a known route with another route word",
         [](VeskarV1LaterRouteCandidateEntry &e) { e = candidate(1), e.route_word = 7; }},
        {"a known route with another last word", [](VeskarV1LaterRouteCandidateEntry &e) { e = candidate(2), e.last_word = 8; }},
    };
    // The spoiled entry is the third of four. Routes 1 and 2 are stored before it is reached,
    // which gives count 2, and route 4 after it is not taken up.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<VeskarV1LaterRouteCandidateEntry> list = candidates(4);
        // The last two changes first turn the entry into a copy of route 1 or 2, then alter one
        // field. An exact repeat would be accepted, so the contradiction with the stored route is
        // what refuses it.
        c.change(list[2]);
        EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_build(list.data(), 4, kKey, &index), 0);
        // A refused build can leave a count above zero, so valid has to be read before count or
        // entries.
        EXPECT_EQ(index.valid, 0u);
        EXPECT_EQ(index.count, 2u);
        EXPECT_EQ(index.entries[1].route_identity[0], 2u);
    }
    // MD5 texts are 32 hexadecimal digits, not any 32 characters.
    std::vector<VeskarV1LaterRouteCandidateEntry> worded = candidates(2);
    // Both entries get the same text, so they still agree with each other and the digit check
    // alone can refuse them.
    for (auto &e : worded) std::snprintf(e.md5_a, sizeof e.md5_a, "%s", "not-a-digest-but-thirty-two-long");
    EXPECT_EQ(veskar_v1_track02_later_route_candidate_campaign_index_build(worded.data(), 2, kKey, &index), 0);
    EXPECT_EQ(index.count, 0u);
}
