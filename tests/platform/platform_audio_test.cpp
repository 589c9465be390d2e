/*
 * Checks the platform audio layer, from mixing raw sample buffers up to what a driver writes to
 * disk. The mixing tests work on plain memory and start no driver. The others start audio through
 * AudioDriver, open streams, which begin paused, and in most cases supply samples and resume the
 * stream's own device so that the output thread consumes them. Audio is one state shared by the
 * process, so a test builds its AudioDriver before opening streams and destroys the streams before
 * that object goes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "support/test_support.h"

namespace {

// Runs a test on one audio driver and takes audio down again afterwards,
// so the next test may choose another.
class AudioDriver {
public:
    // SDL reads the driver's name when audio starts, so audio left running must go down first and
    // both variables must be set before the start. The result is kept so that the test can assert
    // it through started().
    explicit AudioDriver(const char *driver, const std::string &disk_file = "") {
        PLAT_QuitSubSystem(PLAT_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (!disk_file.empty()) {
            setenv("SDL_DISKAUDIOFILE", disk_file.c_str(), 1);
        }
        started_ = PLAT_InitSubSystem(PLAT_INIT_AUDIO) == 1;
    }
    // Leaves the driver set to "dummy", not to its earlier value, so audio started later without
    // this class is silent. Audio goes down here, which is why a test reads the disk driver's file
    // only after this object is gone.
    ~AudioDriver() {
        PLAT_QuitSubSystem(PLAT_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    bool started() const { return started_; }

private:
    bool started_ = false;
};

// An unreadable file gives an empty vector, just as an empty one does, so the caller checks for
// emptiness. Bytes beyond the last whole float are dropped: 10 bytes give 2 floats.
std::vector<float> read_floats(const std::string &path) {
    std::string bytes;
    std::vector<float> out;
    if (!gktest::read_file(path, &bytes)) return out;
    out.resize(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// Waits (pumping nothing: the output runs on its own thread) until the
// stream has handed everything to the output; false only past the far
// deadline.
bool wait_drained(PLAT_AudioStream *stream) {
    // Both counts are needed: a flush turns queued input into converted data, so the queue can
    // read 0 while sound still waits to be played. The stream must have been resumed, since a
    // paused one keeps its data and the wait would run to its deadline.
    return gktest::wait_until([stream] {
        PLAT_FlushAudioStream(stream);
        return PLAT_GetAudioStreamQueued(stream) == 0 && PLAT_GetAudioStreamAvailable(stream) == 0;
    });
}

template <typename T>
std::vector<uint8_t> bytes_of(const std::vector<T> &v) {
    std::vector<uint8_t> out(v.size() * sizeof(T));
    std::memcpy(out.data(), v.data(), out.size());
    return out;
}

}  // namespace

// Adding many loud sources must clip at the format's limit, never wrap round
// to the opposite sign, whatever the format.
TEST(PlatformAudioMix, ThirtyFiveFullScaleSourcesSaturate) {
    {
        // The 1000 reaches the limit step by step: 32 rounds give 32000 and the 33rd clips. Plain
        // 16-bit addition would end at 35000 - 65536 = -30536, with the sign turned.
        std::vector<int16_t> dst(4, 0), src = {32767, -32768, 1000, -1000};
        for (int i = 0; i < 35; ++i) {
            auto d = bytes_of(dst);
            auto s = bytes_of(src);
            ASSERT_EQ(PLAT_MixAudio(d.data(), s.data(), PLAT_AUDIO_S16LE, (uint32_t)d.size(), 1.0f), 1);
            std::memcpy(dst.data(), d.data(), d.size());
        }
        EXPECT_EQ(dst[0], 32767);
        EXPECT_EQ(dst[1], -32768);
        EXPECT_EQ(dst[2], 32767);
        EXPECT_EQ(dst[3], -32768);
    }
    {
        std::vector<float> dst(3, 0.0f), src = {1.0f, -1.0f, 0.05f};
        for (int i = 0; i < 35; ++i) {
            auto d = bytes_of(dst);
            auto s = bytes_of(src);
            ASSERT_EQ(PLAT_MixAudio(d.data(), s.data(), PLAT_AUDIO_F32LE, (uint32_t)d.size(), 1.0f), 1);
            std::memcpy(dst.data(), d.data(), d.size());
        }
        EXPECT_EQ(dst[0], 1.0f);
        EXPECT_EQ(dst[1], -1.0f);
        EXPECT_EQ(dst[2], 1.0f);
    }
    {
        // The second round already leaves the 32-bit range; wrapped round, INT32_MAX + INT32_MAX
        // would be -2.
        std::vector<int32_t> dst(2, 0), src = {INT32_MAX, INT32_MIN};
        for (int i = 0; i < 35; ++i) {
            auto d = bytes_of(dst);
            auto s = bytes_of(src);
            ASSERT_EQ(PLAT_MixAudio(d.data(), s.data(), PLAT_AUDIO_S32LE, (uint32_t)d.size(), 1.0f), 1);
            std::memcpy(dst.data(), d.data(), d.size());
        }
        EXPECT_EQ(dst[0], INT32_MAX);
        EXPECT_EQ(dst[1], INT32_MIN);
    }
    {
        // Unsigned samples rest at 128, so dst starts there, and 255 and 0 stand for +127 and
        // -128. The signed pair starts at 0, and its byte 0x80 is -128. One round reaches the
        // limits; the other 34 try to push past them.
        std::vector<uint8_t> dst(2, 128), src = {255, 0};
        std::vector<uint8_t> sdst(2, 0), ssrc = {127, 0x80};
        for (int i = 0; i < 35; ++i) {
            ASSERT_EQ(PLAT_MixAudio(dst.data(), src.data(), PLAT_AUDIO_U8, 2, 1.0f), 1);
            ASSERT_EQ(PLAT_MixAudio(sdst.data(), ssrc.data(), PLAT_AUDIO_S8, 2, 1.0f), 1);
        }
        EXPECT_EQ(dst[0], 255);
        EXPECT_EQ(dst[1], 0);
        EXPECT_EQ((int8_t)sdst[0], 127);
        EXPECT_EQ((int8_t)sdst[1], -128);
    }
}

// Volume scales the source only: the 100 already in the destination stays whole, so 0.5 gives 600.
// A volume above 1.0 is allowed and amplifies, as 2.0 gives 2100.
TEST(PlatformAudioMix, VolumeScalesAndBadCallsAreRefused) {
    struct Case {
        float volume;
        int16_t expect;
    } cases[] = {{0.0f, 100}, {0.5f, 100 + 500}, {1.0f, 100 + 1000}, {2.0f, 100 + 2000}};
    for (const Case &c : cases) {
        int16_t d = 100, s = 1000;
        ASSERT_EQ(PLAT_MixAudio(reinterpret_cast<uint8_t *>(&d), reinterpret_cast<uint8_t *>(&s),
                                PLAT_AUDIO_S16LE, 2, c.volume),
                  1);
        EXPECT_EQ(d, c.expect) << c.volume;
    }
    uint8_t buf[4] = {};
    EXPECT_EQ(PLAT_MixAudio(buf, buf, PLAT_AUDIO_S16LE, 3, 1.0f), 0);  // half a sample
    EXPECT_EQ(PLAT_MixAudio(buf, buf, PLAT_AUDIO_UNKNOWN, 4, 1.0f), 0);
    EXPECT_EQ(PLAT_MixAudio(buf, buf, PLAT_AUDIO_S16LE, 4, -1.0f), 0);
    EXPECT_EQ(PLAT_MixAudio(buf, buf, PLAT_AUDIO_S16LE, 4, NAN), 0);
    EXPECT_EQ(PLAT_MixAudio(nullptr, buf, PLAT_AUDIO_S16LE, 4, 1.0f), 0);
    // A NaN sample must not poison the output.
    float d = 0.25f, s = NAN;
    ASSERT_EQ(PLAT_MixAudio(reinterpret_cast<uint8_t *>(&d), reinterpret_cast<uint8_t *>(&s),
                            PLAT_AUDIO_F32LE, 4, 1.0f),
              1);
    EXPECT_TRUE(std::isfinite(d));
}

// Both streams open on the same default output, yet each gets a device ID of its own. Stream a
// stays paused as the control: b's queue must shrink while a's keeps its size.
TEST(PlatformAudioStream, QueuesPausesAndClearsPerLogicalDevice) {
    AudioDriver driver("dummy");
    ASSERT_TRUE(driver.started());
    PLAT_AudioSpec spec{PLAT_AUDIO_F32LE, 1, 22050};
    PLAT_AudioStream *a = PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec,
                                                     nullptr, nullptr);
    PLAT_AudioStream *b = PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec,
                                                     nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const PLAT_AudioDeviceID da = PLAT_GetAudioStreamDevice(a);
    const PLAT_AudioDeviceID db = PLAT_GetAudioStreamDevice(b);
    EXPECT_NE(da, 0u);
    EXPECT_NE(da, db);
    // Streams open paused, as their model does.
    EXPECT_EQ(PLAT_AudioDevicePaused(da), 1);

    // One second of mono float sound: 22050 frames x 4 bytes = 88200 bytes, the queue size
    // expected below.
    std::vector<float> second(22050, 0.25f);
    ASSERT_EQ(PLAT_PutAudioStreamData(a, second.data(), (int)(second.size() * sizeof(float))), 1);
    ASSERT_EQ(PLAT_PutAudioStreamData(b, second.data(), (int)(second.size() * sizeof(float))), 1);
    EXPECT_EQ(PLAT_GetAudioStreamQueued(a), 88200);
    // Half a frame is refused and changes nothing.
    EXPECT_EQ(PLAT_PutAudioStreamData(a, second.data(), 2), 0);
    EXPECT_EQ(PLAT_GetAudioStreamQueued(a), 88200);

    // Only the resumed device is consumed.
    ASSERT_EQ(PLAT_ResumeAudioDevice(db), 1);
    EXPECT_TRUE(gktest::wait_until([b] { return PLAT_GetAudioStreamQueued(b) < 88200; }));
    EXPECT_LT(PLAT_GetAudioStreamQueued(b), 88200);
    EXPECT_EQ(PLAT_GetAudioStreamQueued(a), 88200);

    // Flushing converts everything; clearing drops it.
    ASSERT_EQ(PLAT_FlushAudioStream(a), 1);
    // Stream a is still paused, so nothing takes the converted data away before the next check
    // finds it available.
    EXPECT_EQ(PLAT_GetAudioStreamQueued(a), 0);
    EXPECT_GT(PLAT_GetAudioStreamAvailable(a), 0);
    ASSERT_EQ(PLAT_ClearAudioStream(a), 1);
    EXPECT_EQ(PLAT_GetAudioStreamAvailable(a), 0);

    EXPECT_EQ(PLAT_SetAudioStreamGain(a, 0.5f), 1);
    EXPECT_FLOAT_EQ(PLAT_GetAudioStreamGain(a), 0.5f);
    EXPECT_EQ(PLAT_SetAudioStreamGain(a, -0.1f), 0);
    EXPECT_FLOAT_EQ(PLAT_GetAudioStreamGain(a), 0.5f);

    PLAT_DestroyAudioStream(a);
    // A destroyed stream and its device are gone, not reused.
    EXPECT_EQ(PLAT_GetAudioStreamQueued(a), -1);
    EXPECT_EQ(PLAT_ResumeAudioDevice(da), 0);
    // The default constant says where to open a stream; it is not itself a device that can be
    // paused.
    EXPECT_EQ(PLAT_PauseAudioDevice(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK), 0);
    PLAT_DestroyAudioStream(b);
}

TEST(PlatformAudioStream, RefusesFormatsItCannotPlay) {
    AudioDriver driver("dummy");
    ASSERT_TRUE(driver.started());
    // Each row has one thing wrong: the format, 3 or 0 channels, or a rate of 999 or 400000 Hz.
    // The rest of the row is sound, so the refusal points to that one value.
    const PLAT_AudioSpec bad[] = {
        {PLAT_AUDIO_UNKNOWN, 1, 22050},
        {PLAT_AUDIO_F32LE, 3, 22050},
        {PLAT_AUDIO_F32LE, 0, 22050},
        {PLAT_AUDIO_S16LE, 2, 999},
        {PLAT_AUDIO_S16LE, 2, 400000},
    };
    for (const PLAT_AudioSpec &spec : bad) {
        EXPECT_EQ(PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr,
                                             nullptr),
                  nullptr)
            << spec.format << " " << spec.channels << " " << spec.freq;
    }
    EXPECT_EQ(PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr, nullptr,
                                         nullptr),
              nullptr);
}

namespace {

// The callback runs on the output's thread while the test reads the counters, hence the atomics.
// tone needs none: it is filled before the stream opens and only read afterwards. The probe must
// outlive the stream, which is given a pointer to it.
struct CallbackProbe {
    std::atomic<int> calls{0};
    std::atomic<int> largest_request{0};
    std::vector<int16_t> tone;
};

// The request is counted in bytes. A stereo 16-bit frame takes 4, so a request that is no multiple
// of 4 would split a frame.
void feed_tone(void *userdata, PLAT_AudioStream *stream, int additional, int total) {
    CallbackProbe *probe = static_cast<CallbackProbe *>(userdata);
    ++probe->calls;
    if (additional > probe->largest_request) probe->largest_request = additional;
    EXPECT_GE(total, additional);
    EXPECT_EQ(additional % 4, 0);
    // Answering from inside the callback takes the audio lock again.
    PLAT_PutAudioStreamData(stream, probe->tone.data(), additional);
}

}  // namespace

TEST(PlatformAudioStream, PullCallbackIsAskedForWholeFramesAndMayPut) {
    AudioDriver driver("dummy");
    ASSERT_TRUE(driver.started());
    CallbackProbe probe;
    // 65536 samples are 131072 bytes. feed_tone answers a request straight out of tone, so no
    // request may be larger; the check of largest_request below looks at this.
    probe.tone.assign(1 << 16, 1000);
    PLAT_AudioSpec spec{PLAT_AUDIO_S16LE, 2, 44100};
    PLAT_AudioStream *s =
        PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, feed_tone, &probe);
    ASSERT_NE(s, nullptr);
    // Paused: the callback is never asked.
    PLAT_Delay(60);
    EXPECT_EQ(probe.calls.load(), 0);
    ASSERT_EQ(PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(s)), 1);
    EXPECT_TRUE(gktest::wait_until([&probe] { return probe.calls.load() >= 3; }));
    EXPECT_GE(probe.calls.load(), 3);
    EXPECT_LE(probe.largest_request.load(), (int)probe.tone.size() * 2);
    // The lock keeps the callback out while it is held.
    ASSERT_EQ(PLAT_LockAudioStream(s), 1);
    // Read after the lock is taken, so no callback is still counting. That nothing happens can't
    // be polled for, hence the fixed delay.
    const int before = probe.calls.load();
    PLAT_Delay(80);
    EXPECT_EQ(probe.calls.load(), before);
    ASSERT_EQ(PLAT_UnlockAudioStream(s), 1);
    PLAT_DestroyAudioStream(s);
}

TEST(PlatformAudioDevices, ListsDevicesAndNamesThem) {
    AudioDriver driver("dummy");
    ASSERT_TRUE(driver.started());
    int count = -1;
    // The list belongs to the caller, who frees it with PLAT_free once the IDs are used. count
    // starts at -1 so that a count never written fails the check below.
    PLAT_AudioDeviceID *ids = PLAT_GetAudioPlaybackDevices(&count);
    ASSERT_NE(ids, nullptr);
    ASSERT_GE(count, 1);
    const char *name = PLAT_GetAudioDeviceName(ids[0]);
    ASSERT_NE(name, nullptr);
    EXPECT_GT(std::strlen(name), 0u);
    PLAT_AudioSpec spec{PLAT_AUDIO_F32LE, 2, 48000};
    PLAT_AudioStream *s = PLAT_OpenAudioDeviceStream(ids[0], &spec, nullptr, nullptr);
    EXPECT_NE(s, nullptr);
    PLAT_DestroyAudioStream(s);
    EXPECT_EQ(PLAT_GetAudioDeviceName(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK), nullptr);
    EXPECT_EQ(PLAT_OpenAudioDeviceStream(0x7FFFFFFEu, &spec, nullptr, nullptr), nullptr);
    PLAT_free(ids);
}

// A driver that starts but cannot open an output (as on a machine without
// a sound card) falls back to the silent driver instead of giving up.
TEST(PlatformAudioDevices, FallsBackToTheSilentDriverWhenTheOutputCannotOpen) {
    gktest::TempDir dir;
    // The folder does not exist, so the disk driver can start but can't create its file. That is
    // why started() must hold here, while the driver's name is checked only after a stream has
    // opened.
    AudioDriver driver("disk", dir.path() + "/no-such-folder/out.raw");
    ASSERT_TRUE(driver.started());
    PLAT_AudioSpec spec{PLAT_AUDIO_F32LE, 1, 22050};
    PLAT_AudioStream *s =
        PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(PLAT_GetCurrentAudioDriver(), nullptr);
    EXPECT_STREQ(PLAT_GetCurrentAudioDriver(), "dummy");
    PLAT_DestroyAudioStream(s);
}

// 35 streams at full level at once: the written output saturates at the
// float limits and never wraps to the other sign.
TEST(PlatformAudioOutput, ManyLoudStreamsSaturateInTheWrittenOutput) {
    gktest::TempDir dir;
    const std::string out = dir.path() + "/out.raw";
    {
        AudioDriver driver("disk", out);
        ASSERT_TRUE(driver.started());
        PLAT_AudioSpec spec{PLAT_AUDIO_F32LE, 2, PLAT_AUDIO_OUTPUT_FREQ};
        std::vector<float> block(4800 * 2);
        // i / 2 is the frame number, so both channels of a frame share a sign and the next frame
        // has the other. The sum of 35 x 0.9 = 31.5 lies far beyond the limit either way.
        for (size_t i = 0; i < block.size(); ++i) block[i] = (i / 2) % 2 ? -0.9f : 0.9f;
        std::vector<PLAT_AudioStream *> streams;
        for (int i = 0; i < 35; ++i) {
            PLAT_AudioStream *s = PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK,
                                                             &spec, nullptr, nullptr);
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(PLAT_PutAudioStreamData(s, block.data(), (int)(block.size() * sizeof(float))), 1);
            streams.push_back(s);
        }
        // Lock so every stream starts in the same mixing block.
        ASSERT_EQ(PLAT_LockAudioStream(streams[0]), 1);
        for (PLAT_AudioStream *s : streams) PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(s));
        PLAT_UnlockAudioStream(streams[0]);
        for (PLAT_AudioStream *s : streams) ASSERT_TRUE(wait_drained(s));
        // Drained means handed to the output, not yet written to the file; this leaves time for
        // the last of it to be written.
        PLAT_Delay(100);
        for (PLAT_AudioStream *s : streams) PLAT_DestroyAudioStream(s);
    }
    const std::vector<float> pcm = read_floats(out);
    ASSERT_FALSE(pcm.empty());
    float lo = 0.0f, hi = 0.0f;
    size_t at_limit = 0;
    for (float v : pcm) {
        ASSERT_TRUE(std::isfinite(v));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // The exact comparison works because clipping yields the limit itself. Samples are
        // counted, not frames, so 4800 stereo frames make 9600, and silence in the file adds
        // nothing.
        if (v == 1.0f || v == -1.0f) ++at_limit;
    }
    EXPECT_EQ(hi, 1.0f);
    EXPECT_EQ(lo, -1.0f);
    // Every frame of the 4,800 played saturates (both channels).
    EXPECT_GE(at_limit, 2u * 4800u);
}

// Audio taken down while a stream was still open (a leak elsewhere) must
// not leave later streams attached to a dead output.
TEST(PlatformAudioStream, AnOutputClosedUnderneathIsOpenedAfresh) {
    AudioDriver driver("dummy");
    ASSERT_TRUE(driver.started());
    PLAT_AudioSpec spec{PLAT_AUDIO_F32LE, 1, 22050};
    // This stream stays open on purpose while audio goes down and comes up again. It is destroyed
    // only at the end, long after its output has gone.
    PLAT_AudioStream *old = PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec,
                                                       nullptr, nullptr);
    ASSERT_NE(old, nullptr);
    PLAT_QuitSubSystem(PLAT_INIT_AUDIO);
    ASSERT_EQ(PLAT_InitSubSystem(PLAT_INIT_AUDIO), 1);
    PLAT_AudioStream *s = PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec,
                                                     nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    std::vector<float> tenth(2205, 0.1f);
    ASSERT_EQ(PLAT_PutAudioStreamData(s, tenth.data(), (int)(tenth.size() * sizeof(float))), 1);
    ASSERT_EQ(PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(s)), 1);
    // Opening and taking data would not be proof enough: a stream tied to a dead output would
    // never drain. 2205 frames are a tenth of a second, so a live one is done soon.
    EXPECT_TRUE(wait_drained(s));
    PLAT_DestroyAudioStream(old);
    PLAT_DestroyAudioStream(s);
}
