#include <gtest/gtest.h>

#include <vector>

#include "zorva_sound.h"

TEST(ZorvaSoundMix, VoicesAddWithSaturationAndStopAtTheirEnd) {
    ZorvaSound z{};
    std::vector<int16_t> loud(100, 30000), quiet(10, -30000);
    z.decoded = 1;
    z.decoded_record_count = 2;
    z.samples[0] = loud.data();
    z.sample_lengths[0] = 100;
    z.samples[1] = quiet.data();
    z.sample_lengths[1] = 10;
    for (int v = 0; v < 8; ++v) z.voices[v] = ZorvaSoundVoice{1, 0, 0};
    z.active_voice_count = 8;
    std::vector<int16_t> out(64, 123);
    ASSERT_EQ(zorva_sound_mix(&z, out.data(), 64), 64);
    for (int16_t s : out) EXPECT_EQ(s, 32767);
    for (int v = 0; v < 8; ++v) EXPECT_EQ(z.voices[v].position, 64);

    // All eight reach the end in the next block and stop; a second voice on
    // a short negative sample saturates the other way.
    for (int v = 0; v < 8; ++v) z.voices[v] = ZorvaSoundVoice{1, 1, 0};
    ASSERT_EQ(zorva_sound_mix(&z, out.data(), 64), 64);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[(size_t)i], -32768);
    for (int i = 10; i < 64; ++i) EXPECT_EQ(out[(size_t)i], 0);
    for (int v = 0; v < 8; ++v) EXPECT_EQ(z.voices[v].active, 0);
    EXPECT_EQ(z.active_voice_count, 0);
}

TEST(ZorvaSoundMix, VoicesWithNothingToPlayStopSilently) {
    ZorvaSound z{};
    std::vector<int16_t> s(4, 1000);
    z.decoded = 1;
    z.decoded_record_count = 1;
    z.samples[0] = s.data();
    z.sample_lengths[0] = 4;
    z.voices[0] = ZorvaSoundVoice{1, 5, 0};   // slot beyond the decoded records
    z.voices[1] = ZorvaSoundVoice{1, 0, 4};   // already at the end
    z.voices[2] = ZorvaSoundVoice{1, -1, 0};  // no slot
    z.active_voice_count = 3;
    std::vector<int16_t> out(8, 7);
    ASSERT_EQ(zorva_sound_mix(&z, out.data(), 8), 8);
    for (int16_t v : out) EXPECT_EQ(v, 0);
    EXPECT_EQ(z.active_voice_count, 0);
}

TEST(ZorvaSoundMix, WithoutABankTheBlockIsSilentAndBadCallsAnswerZero) {
    ZorvaSound z{};
    std::vector<int16_t> out(8, 7);
    EXPECT_EQ(zorva_sound_mix(&z, out.data(), 8), 8);
    for (int16_t v : out) EXPECT_EQ(v, 0);
    EXPECT_EQ(zorva_sound_mix(nullptr, out.data(), 8), 0);
    EXPECT_EQ(zorva_sound_mix(&z, nullptr, 8), 0);
    EXPECT_EQ(zorva_sound_mix(&z, out.data(), 0), 0);
}
