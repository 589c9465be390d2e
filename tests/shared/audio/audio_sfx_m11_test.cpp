#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "shared/audio/audio_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "support/test_support.h"
#include "shared/formats/v1_graphics_snd3.h"
#include "support/zorva_disc_builder.h"
#include "zorva/formats/zorva_sound.h"

namespace {

// An initialised record on the silent driver whose effects stream is held
// paused, so what was queued can be counted.
class HeldAudio {
public:
    HeldAudio() {
        M11_Audio_Init(&s);
        if (s.effects_stream) PLAT_PauseAudioDevice(PLAT_GetAudioStreamDevice(s.effects_stream));
    }
    ~HeldAudio() { M11_Audio_Shutdown(&s); }
    int queued_samples_on_stream() { return PLAT_GetAudioStreamQueued(s.effects_stream) / 4; }
    M11AudioState s;
};

std::string graphics_with_sounds(const std::map<int, std::vector<uint8_t>> &sounds) {
    std::map<int, std::string> items;
    int n = 0;
    const uint16_t *list = V1_GraphicsSnd3_ItemIndices(&n);
    for (int i = 0; i < n; ++i) {
        auto it = sounds.find(list[i]);
        items[list[i]] = gktest::snd3_item(it != sounds.end() ? it->second : std::vector<uint8_t>{128, 128});
    }
    return gktest::graphics_dat_file(items);
}

}  // namespace

TEST(M11Sfx, MarkersFollowTheirRecipes) {
    HeldAudio a;
    // Marker 2: two decaying tones over all 4,410 samples.
    const int n = 100;
    const double t = n / 22050.0;
    const double m2 = 0.4 * std::exp(-6 * t) * std::sin(6.2831855 * 200 * t) +
                      0.3 * std::exp(-6 * t) * std::sin(6.2831855 * 150 * t);
    EXPECT_NEAR(a.s.markers[2].samples[n], m2, 1e-4);
    // Marker 1: the tone plus seeded noise on its first half only.
    uint32_t state = 57005u;
    state = state * 1103515245u + 12345u;
    const double r0 = (double)(state >> 16) / 32768.0 - 1.0;
    EXPECT_NEAR(a.s.markers[1].samples[0], 0.25 * r0, 1e-6);
    const double late = 2000 / 22050.0;
    EXPECT_NEAR(a.s.markers[1].samples[2000],
                0.5 * std::exp(-12 * late) * std::sin(6.2831855 * 80 * late), 1e-5);
    for (int m = 1; m <= 5; ++m) {
        for (int i = 0; i < a.s.markers[m].count; ++i) {
            ASSERT_LE(std::fabs(a.s.markers[m].samples[i]), 1.0f) << m << " " << i;
        }
    }
}

TEST(M11Sfx, FallbackMarkersFollowTheTable) {
    const int expect[35] = {3, 2, 2, 2, 3, 5, 5, 3, 4, 3, 3, 3, 3, 3, 5, 3, 5, 4,
                            4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int i = 0; i < 35; ++i) EXPECT_EQ(M11_Audio_FallbackMarkerForSoundIndex(i), expect[i]) << i;
    EXPECT_EQ(M11_Audio_FallbackMarkerForSoundIndex(35), 0);
    EXPECT_EQ(M11_Audio_FallbackMarkerForSoundIndex(-1), 0);
}

TEST(M11Sfx, EmitsSlotsFallBackToMarkersAndRecordWhatWasAsked) {
    HeldAudio a;
    ASSERT_EQ(a.s.output_live, 1);
    // No slot for index 40: the marker stands in and no index is reported.
    EXPECT_EQ(M11_Audio_EmitSoundIndex(&a.s, 40, 3), 1);
    EXPECT_EQ(a.s.last_marker, 3);
    EXPECT_EQ(a.s.last_sound_index, -1);
    EXPECT_EQ(a.queued_samples_on_stream(), 1764);
    EXPECT_EQ(M11_Audio_EmitSoundIndex(&a.s, 40, 0), 0);
    // An empty slot: the marker plays, the asked index stays reported.
    EXPECT_EQ(M11_Audio_EmitSoundIndex(&a.s, 5, 4), 1);
    EXPECT_EQ(a.s.last_marker, 4);
    EXPECT_EQ(a.s.last_sound_index, 5);
    EXPECT_EQ(a.queued_samples_on_stream(), 1764 + 3307);
    // Without a marker an empty slot plays nothing.
    EXPECT_EQ(M11_Audio_EmitSoundIndex(&a.s, 5, 0), 0);
    EXPECT_EQ(M11_Audio_EmitSourceSoundIndex(&a.s, 6), 0);
    EXPECT_EQ(a.s.last_sound_index, 6);
    EXPECT_EQ(a.queued_samples_on_stream(), 1764 + 3307);
    EXPECT_EQ(M11_Audio_EmitSourceSoundIndex(&a.s, 35), 0);
    EXPECT_EQ(a.s.last_sound_index, -1);
    EXPECT_EQ(a.s.last_marker, 0);
    EXPECT_EQ(a.s.emit_count, 2);
    EXPECT_EQ(a.s.queued_samples, 1764 + 3307);

    // A filled slot plays itself.
    ASSERT_EQ(m11_sound_reserve(&a.s.slots[9], 100), 1);
    a.s.slots[9].count = 100;
    for (int i = 0; i < 100; ++i) a.s.slots[9].samples[i] = 0.1f;
    EXPECT_EQ(M11_Audio_EmitSourceSoundIndex(&a.s, 9), 1);
    EXPECT_EQ(M11_Audio_EmitSoundIndex(&a.s, 9, 2), 1);
    EXPECT_EQ(a.s.last_sound_index, 9);
    EXPECT_EQ(a.s.last_marker, 2);
    EXPECT_EQ(a.queued_samples_on_stream(), 1764 + 3307 + 200);
    // At effects volume 0 an emit still counts, and nothing reaches the
    // stream.
    ASSERT_EQ(M11_Audio_SetVolumes(&a.s, 128, 0, 128, 0), 1);
    const int before = a.s.emit_count;
    EXPECT_EQ(M11_Audio_EmitSoundIndex(&a.s, 9, 0), 1);
    EXPECT_EQ(M11_Audio_EmitMarker(&a.s, 5), 1);
    EXPECT_EQ(a.s.emit_count, before + 2);
    EXPECT_EQ(a.queued_samples_on_stream(), 1764 + 3307 + 200);
    EXPECT_EQ(M11_Audio_EmitMarker(&a.s, 6), 0);
    EXPECT_EQ(M11_Audio_EmitMarker(&a.s, 0), 0);
    EXPECT_EQ(M11_Audio_SfxDrained(&a.s), 0);
}

TEST(M11Sfx, QueueingRefusesWhatItCannotPut) {
    HeldAudio a;
    float one = 0.5f;
    EXPECT_EQ(m11_sdl_queue_samples(&a.s, nullptr, 1, 128), 0);
    EXPECT_EQ(m11_sdl_queue_samples(&a.s, &one, 0, 128), 0);
    EXPECT_EQ(m11_sdl_queue_samples(&a.s, &one, 1, -3), 1);
    EXPECT_EQ(a.queued_samples_on_stream(), 0);
    EXPECT_EQ(m11_sdl_queue_samples(&a.s, &one, 1, 500), 1);
    EXPECT_EQ(a.queued_samples_on_stream(), 1);
    M11AudioState none{};
    EXPECT_EQ(m11_sdl_queue_samples(&none, &one, 1, 128), 0);
    // Growing a buffer keeps its count and refuses nonsense.
    M11SoundBuffer b{};
    EXPECT_EQ(m11_sound_reserve(&b, -1), 0);
    EXPECT_EQ(m11_sound_reserve(nullptr, 4), 0);
    ASSERT_EQ(m11_sound_reserve(&b, 4), 1);
    b.count = 3;
    ASSERT_EQ(m11_sound_reserve(&b, 2), 1);
    EXPECT_EQ(b.capacity, 4);
    ASSERT_EQ(m11_sound_reserve(&b, 10), 1);
    EXPECT_EQ(b.capacity, 10);
    EXPECT_EQ(b.count, 3);
    m11_sound_free(&b);
}

TEST(M11Sfx, SlotsComeFromTheGraphicsFileResampledTo22050) {
    gktest::TempDir dir;
    std::vector<uint8_t> ramp(600);
    for (int i = 0; i < 600; ++i) ramp[(size_t)i] = (uint8_t)(i % 256);
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, graphics_with_sounds({{673, ramp}})));
    HeldAudio a;
    ASSERT_EQ(M11_Audio_BindOriginalSnd3Path(&a.s, path.c_str()), 1);
    EXPECT_EQ(a.s.original_sounds_loaded, 35);
    EXPECT_EQ(M11_Audio_OriginalSnd3Available(&a.s), 1);
    // 600 samples at 6,000 Hz become 2,205.
    EXPECT_EQ(a.s.slots[2].count, 2205);
    EXPECT_FLOAT_EQ(a.s.slots[2].samples[0], -1.0f);
    // Output 11 lies between source samples 2 and 3 (x = 2.993...).
    const double x = 11 * 6000.0 / 22050.0;
    EXPECT_NEAR(a.s.slots[2].samples[11], ((2 - 128) + (x - 2)) / 128.0, 1e-6);
    // Sounds sharing an item get copies of their own.
    EXPECT_EQ(a.s.slots[3].count, 2205);
    EXPECT_NE(a.s.slots[2].samples, a.s.slots[3].samples);

    // A damaged file loaded directly leaves the slots; binding empties them.
    const std::string bad = dir.file("BAD.DAT");
    ASSERT_TRUE(gktest::write_file(bad, "not a graphics file"));
    EXPECT_EQ(m11_load_original_snd3_path(&a.s, bad.c_str()), 0);
    EXPECT_EQ(a.s.slots[2].count, 2205);
    EXPECT_EQ(M11_Audio_BindOriginalSnd3Path(&a.s, bad.c_str()), 0);
    EXPECT_EQ(a.s.slots[2].count, 0);
    EXPECT_EQ(a.s.original_sounds_loaded, 0);
    EXPECT_EQ(M11_Audio_OriginalSnd3Available(&a.s), 0);
    // With the slots gone, the emit falls back to its marker.
    EXPECT_EQ(M11_Audio_EmitSoundIndex(&a.s, 2, M11_Audio_FallbackMarkerForSoundIndex(2)), 1);
    EXPECT_EQ(a.s.last_marker, 2);
}

TEST(M11Sfx, DrainTestWithoutOutputIsImmediate) {
    setenv("GLIMMERAK_AUDIO_ENABLE_SDL", "0", 1);
    M11AudioState s;
    M11_Audio_Init(&s);
    unsetenv("GLIMMERAK_AUDIO_ENABLE_SDL");
    EXPECT_EQ(M11_Audio_SfxDrained(&s), 1);
    EXPECT_EQ(M11_Audio_SfxDrained(nullptr), 1);
    M11_Audio_Shutdown(&s);
}

TEST(M11Sfx, TitleEVoicesAreMixedAtTheirOwnLevel) {
    HeldAudio a;
    ZorvaSound z{};
    std::vector<int16_t> sample(3000, 16384);
    EXPECT_EQ(M11_Audio_MixZorvaSfx(&a.s, &z), 0);  // no bank
    z.decoded = 1;
    z.decoded_record_count = 1;
    z.samples[0] = sample.data();
    z.sample_lengths[0] = 3000;
    EXPECT_EQ(M11_Audio_MixZorvaSfx(&a.s, &z), 0);  // no voice
    z.voices[0] = ZorvaSoundVoice{1, 0, 0};
    z.active_voice_count = 1;
    ASSERT_EQ(M11_Audio_SetVolumes(&a.s, 128, 0, 128, 0), 1);
    EXPECT_EQ(M11_Audio_MixZorvaSfx(&a.s, &z), 1);
    EXPECT_EQ(a.queued_samples_on_stream(), 1024);
    EXPECT_EQ(a.s.queued_samples, 0);
    EXPECT_EQ(z.voices[0].position, 1024);
}

// A sample decoded from the synthetic level bank, on a voice the test
// starts (the level's route stays blocked, so no event would), reaches the
// effects stream through the host's block mix.
TEST(M11Sfx, TitleEDecodedBankSampleMixesThroughTheHost) {
    HeldAudio a;
    auto z = std::make_unique<ZorvaSound>();
    ASSERT_EQ(zorva_sound_init(z.get()), 0);
    const std::string sal = gktest::zorva_sndlev_sal(), map = gktest::zorva_sndlev_map();
    ASSERT_EQ(zorva_sound_load_level(z.get(), 1, reinterpret_cast<const uint8_t *>(sal.data()), (int32_t)sal.size(),
                                     reinterpret_cast<const uint8_t *>(map.data()), (int32_t)map.size()),
              0);
    ASSERT_EQ(z->decoded, 1);
    z->playback_admitted = 1;
    zorva_sound_set_event_selector(z.get(), 3, 5);
    zorva_sound_play(z.get(), 3);
    EXPECT_EQ(z->active_voice_count, 0);
    EXPECT_EQ(M11_Audio_MixZorvaSfx(&a.s, z.get()), 0);
    z->voices[0] = ZorvaSoundVoice{1, 5, 0};
    z->active_voice_count = 1;
    EXPECT_EQ(M11_Audio_MixZorvaSfx(&a.s, z.get()), 1);
    EXPECT_EQ(a.queued_samples_on_stream(), 1024);
    EXPECT_EQ(M11_Audio_MixZorvaSfx(&a.s, z.get()), 1);
    EXPECT_EQ(z->voices[0].active, 0);  // 1,500 samples: done in the second block
    EXPECT_EQ(M11_Audio_MixZorvaSfx(&a.s, z.get()), 0);
    zorva_sound_shutdown(z.get());
}
