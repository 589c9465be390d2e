/*
 * Takes the audio state from M11_Audio_Init to M11_Audio_Shutdown under different drivers,
 * environments and files, and checks its fields, its streams and the samples it puts out. Tests on
 * the dummy driver look at the record and at the devices' pause state; those on the disk driver
 * read the written samples back once audio is down. The driver, the environment variables, the
 * working folder and the preferred device name belong to the whole process, so helper objects undo
 * most changes when their scope ends. The last two tests run the complete program and read its
 * error output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "support/audio_fixtures.h"
#include "shared/audio/audio_m11.h"
#include "shared/audio/audio_music_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "shared/audio/glimmerak_audio_device.h"
#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "support/synthetic_edition.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "shared/formats/v1_graphics_snd3.h"

namespace {

// Runs a test on one audio driver and takes audio down again afterwards.
class AudioDriver {
public:
    // SDL reads the driver's name when its audio subsystem starts. The subsystem is therefore shut
    // down first, so that the next M11_Audio_Init starts it again on the driver named here.
    explicit AudioDriver(const char *driver, const std::string &disk_file = "") {
        PLAT_QuitSubSystem(PLAT_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (!disk_file.empty()) setenv("SDL_DISKAUDIOFILE", disk_file.c_str(), 1);
    }
    ~AudioDriver() {
        PLAT_QuitSubSystem(PLAT_INIT_AUDIO);
        // Leaves the dummy driver in force and not the value from before, so a later test without
        // an AudioDriver does not reach for real hardware or for the disk file.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

// Sets environment variables for one test and restores them afterwards.
class Env {
public:
    // A null value removes the variable; any string, an empty one too, sets it. The old state is
    // saved before either.
    void set(const char *name, const char *value) {
        remember(name);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Env() {
        for (auto &[name, old] : saved_) {
            if (old.first) {
                setenv(name.c_str(), old.second.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    void remember(const char *name) {
        // Keeps the first state seen. When a test sets one name twice, the second call would
        // otherwise save the test's own value and restore that.
        if (saved_.count(name)) return;
        const char *v = std::getenv(name);
        // The text is copied, because the pointer from getenv may no longer hold after a later
        // setenv. The flag beside it tells a variable that was unset from one that was set but
        // empty, which the text alone cannot.
        saved_[name] = {v != nullptr, v ? v : ""};
    }
    std::map<std::string, std::pair<bool, std::string>> saved_;
};

// Runs a test from an empty working folder of its own. The sound files are
// also looked for in the working folder, and every test program a test run
// starts shares one: a SONG.DAT or GRAPHICS.DAT another test leaves there
// must not be found where a test expects nothing.
class InEmptyFolder {
public:
    InEmptyFolder() {
        // With a null buffer getcwd allocates the path itself, so it has to be freed here after it
        // is copied.
        char *cwd = getcwd(nullptr, 0);
        old_ = cwd ? cwd : "";
        std::free(cwd);
        // Moves only if the old folder is known, since there would be no way back otherwise. Tests
        // must check ok() before they rely on the empty folder.
        ok_ = !old_.empty() && chdir(dir_.path().c_str()) == 0;
    }
    ~InEmptyFolder() {
        // Runs before dir_ is destroyed, so the process has left the temporary folder by then. If
        // the way back fails the program aborts, as all later tests would run in the wrong folder.
        if (ok_ && chdir(old_.c_str()) != 0) std::abort();
    }
    bool ok() const { return ok_; }

private:
    gktest::TempDir dir_;
    std::string old_;
    bool ok_ = false;
};

// Reads the output file as raw floats in the machine's own byte order. An unreadable file gives an
// empty vector, which callers test for, and an incomplete sample at the end is dropped by the
// division.
std::vector<float> read_floats(const std::string &path) {
    std::string bytes;
    std::vector<float> out;
    if (!gktest::read_file(path, &bytes)) return out;
    out.resize(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// Gives the largest absolute sample, and 0 for an empty vector.
float peak(const std::vector<float> &pcm) {
    float p = 0.0f;
    for (float v : pcm) p = std::max(p, std::fabs(v));
    return p;
}

// Writes a 441 Hz tone at 22050 samples a second, so one period is exactly 50 samples. Sample 12
// lies near a crest, sin(2 pi x 12 / 50) = 0.998, so the measured peak comes very close to the
// amplitude. A failed reservation ends this function but not its caller.
void fill_sine_slot(M11AudioState *s, int index, float amplitude, int samples) {
    M11SoundBuffer &slot = s->slots[index];
    ASSERT_EQ(m11_sound_reserve(&slot, samples), 1);
    for (int i = 0; i < samples; ++i) {
        slot.samples[i] = amplitude * std::sin(2.0f * 3.14159265f * 441.0f * (float)i / 22050.0f);
    }
    // The space reserved does not say how much of it is sound; the count does, and it is set once
    // the samples are there.
    slot.count = samples;
}

// Polls until the effects have drained and gives false if wait_until runs out of time.
bool wait_sfx_drained(M11AudioState *s) {
    return gktest::wait_until([s] { return M11_Audio_SfxDrained(s) != 0; });
}

// Plays a 0.25 s sine of amplitude 0.5 through the effects slot at the
// given master volume and returns the written output.
std::vector<float> play_through_disk(int master, bool pause_first) {
    gktest::TempDir dir;
    const std::string out = dir.file("out.raw");
    {
        // The driver lives in this inner block, so its destructor takes audio down before the file
        // is read after the block.
        AudioDriver driver("disk", out);
        M11AudioState s;
        EXPECT_EQ(M11_Audio_Init(&s), 1);
        EXPECT_EQ(s.output_live, 1);
        // The other volumes stay at the full 128, so the master volume is the one thing that
        // scales the output.
        EXPECT_EQ(M11_Audio_SetVolumes(&s, master, 128, 128, 128), 1);
        fill_sine_slot(&s, 0, 0.5f, 5512);
        if (pause_first) {
            EXPECT_EQ(M11_Audio_SetHostPaused(&s, 1), 1);
            EXPECT_EQ(M11_Audio_EmitSoundIndex(&s, 0, 3), 1);
            const int queued = PLAT_GetAudioStreamQueued(s.effects_stream);
            // The queue counts bytes: 5512 samples of one channel at 4 bytes each, 22048 in all.
            // The full number shows that nothing was taken between queueing and asking.
            EXPECT_EQ(queued, 5512 * 4);
            // 200 ms is most of the 250 ms sound, so a device that was still running would have
            // taken a clear part of the queue.
            PLAT_Delay(200);
            // Nothing is taken while the host is paused.
            EXPECT_EQ(PLAT_GetAudioStreamQueued(s.effects_stream), queued);
            EXPECT_EQ(M11_Audio_SfxDrained(&s), 0);
            EXPECT_EQ(M11_Audio_SetHostPaused(&s, 0), 1);
            EXPECT_EQ(s.host_paused, 0);
        } else {
            EXPECT_EQ(M11_Audio_EmitSoundIndex(&s, 0, 3), 1);
        }
        EXPECT_TRUE(wait_sfx_drained(&s));
        // An empty queue tells that the device has taken the samples, not that the driver has
        // written them. The extra wait lets the last buffers reach the file before shutdown.
        PLAT_Delay(100);
        M11_Audio_Shutdown(&s);
    }
    return read_floats(out);
}

}  // namespace

TEST(M11Audio, OnlyTheExactValueZeroSwitchesOutputOff) {
    AudioDriver driver("dummy");
    struct Case {
        const char *value;
        int live;
    } cases[] = {{"0", 0}, {"00", 1}, {"false", 1}, {"", 1}, {nullptr, 1}};
    for (const Case &c : cases) {
        // Made anew in each round, so the variable is back in its old state before the next value
        // is set.
        Env env;
        env.set("GLIMMERAK_AUDIO_ENABLE_SDL", c.value);
        M11AudioState s;
        ASSERT_EQ(M11_Audio_Init(&s), 1);
        EXPECT_EQ(s.initialised, 1);
        EXPECT_EQ(s.output_live, c.live) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(M11_Audio_IsAvailable(&s), c.live);
        // The markers are built either way.
        EXPECT_EQ(s.markers[1].count, 2646);
        M11_Audio_Shutdown(&s);
    }
}

TEST(M11Audio, SwitchedOffOutputRefusesToEmitButKeepsTheRecordCurrent) {
    Env env;
    env.set("GLIMMERAK_AUDIO_ENABLE_SDL", "0");
    M11AudioState s;
    ASSERT_EQ(M11_Audio_Init(&s), 1);
    EXPECT_EQ(s.effects_stream, nullptr);
    EXPECT_EQ(M11_Audio_EmitMarker(&s, 2), 0);
    // The request is noted even though it is refused, so the record names the last marker and
    // sound asked for. emit_count below stays 0, as it does not count refused requests.
    EXPECT_EQ(s.last_marker, 2);
    EXPECT_EQ(M11_Audio_EmitSoundIndex(&s, 7, 3), 0);
    EXPECT_EQ(s.last_sound_index, 7);
    EXPECT_EQ(M11_Audio_EmitSourceSoundIndex(&s, 7), 0);
    EXPECT_EQ(s.emit_count, 0);
    // With no stream nothing can be waiting, so the effects count as drained and a caller that
    // waits for silence does not hang.
    EXPECT_EQ(M11_Audio_SfxDrained(&s), 1);
    EXPECT_EQ(M11_Audio_PlayCdda(&s, reinterpret_cast<const uint8_t *>("abcdefgh"), 8, 1), 0);
    M11_Audio_Shutdown(&s);
}

TEST(M11Audio, VolumesAreClampedAndReachTheStreamGains) {
    AudioDriver driver("dummy");
    M11AudioState s;
    ASSERT_EQ(M11_Audio_Init(&s), 1);
    ASSERT_NE(s.effects_stream, nullptr);
    ASSERT_NE(s.cd_stream, nullptr);
    // Volumes run from 0 to 128: -5 becomes 0 and 300 becomes 128, while 64 and 7 pass unchanged.
    ASSERT_EQ(M11_Audio_SetVolumes(&s, -5, 64, 300, 7), 1);
    int m = -1, e = -1, mu = -1, f = -1;
    ASSERT_EQ(M11_Audio_GetVolumes(&s, &m, &e, &mu, &f), 1);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(e, 64);
    EXPECT_EQ(mu, 128);
    EXPECT_EQ(f, 7);
    // All four outputs are required; one null pointer makes the call fail.
    EXPECT_EQ(M11_Audio_GetVolumes(&s, &m, &e, &mu, nullptr), 0);

    ASSERT_EQ(M11_Audio_SetVolumes(&s, 64, 32, 96, 32), 1);
    // The effects gain is the master volume alone: the effects volume is
    // applied when samples are queued.
    EXPECT_FLOAT_EQ(PLAT_GetAudioStreamGain(s.effects_stream), 0.5f);
    // The CD gain is master times music: 64 / 128 = 0.5 and 96 / 128 = 0.75, together 0.375.
    EXPECT_FLOAT_EQ(PLAT_GetAudioStreamGain(s.cd_stream), 0.5f * 0.75f);
    M11_Audio_Shutdown(&s);
    // Shutting down keeps the volumes but nothing else.
    EXPECT_EQ(s.master_volume, 64);
    EXPECT_EQ(s.music_volume, 96);
    EXPECT_EQ(s.initialised, 0);
    // The reset puts -1 and not 0 into the index fields, because 0 is a usable index; slot 0 is
    // played in the output tests.
    EXPECT_EQ(s.last_sound_index, -1);
    EXPECT_EQ(s.requested_source_music_track, -1);
    EXPECT_EQ(s.tk2_mac_sound_play.resource_id, -1);
    // A record that was shut down refuses new volumes until it is initialised again.
    EXPECT_EQ(M11_Audio_SetVolumes(&s, 1, 1, 1, 1), 0);
    M11_Audio_Shutdown(&s);  // twice is harmless
    M11_Audio_Shutdown(nullptr);
}

TEST(M11Audio, PreferredDeviceMatchesOnlyTheExactName) {
    AudioDriver driver("dummy");
    // The subsystem must be running before devices can be listed and resolved.
    ASSERT_EQ(Glimmerak_AudioDevice_PreparePlayback(), 1);
    int count = 0;
    PLAT_AudioDeviceID *ids = PLAT_GetAudioPlaybackDevices(&count);
    ASSERT_NE(ids, nullptr);
    ASSERT_GE(count, 1);
    const std::string name = PLAT_GetAudioDeviceName(ids[0]);
    std::string upper = name;
    for (char &c : upper) c = (char)std::toupper((unsigned char)c);
    // Makes sure the name holds a lower-case letter. Without one the upper-case entry would equal
    // the real name and the table would contradict itself.
    ASSERT_NE(upper, name);
    struct Case {
        const char *preferred;
        PLAT_AudioDeviceID expect;
    } cases[] = {
        {nullptr, PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK},
        {"", PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK},
        {"no such device", PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK},
        {upper.c_str(), PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK},
        {name.c_str(), ids[0]},
    };
    for (const Case &c : cases) {
        // A name that matches no device falls back to the default device without an error, so a
        // device that was unplugged does not cost the user all sound.
        M11_Audio_SetPreferredPlaybackDeviceName(c.preferred);
        EXPECT_EQ(Glimmerak_AudioDevice_ResolvePlayback(), c.expect)
            << (c.preferred ? c.preferred : "(null)");
    }
    PLAT_free(ids);
    M11_Audio_SetPreferredPlaybackDeviceName(std::string(300, 'x').c_str());
    // A longer name is cut to 127 characters instead of being refused.
    EXPECT_EQ(std::strlen(Glimmerak_AudioDevice_GetPreferredName()), 127u);
    // The name is kept outside any audio state, so it is cleared here or later tests would inherit
    // it.
    M11_Audio_SetPreferredPlaybackDeviceName(nullptr);
}

TEST(M11Audio, HostPauseLeavesACdPausedByItsOwnPauseAlone) {
    AudioDriver driver("dummy");
    M11AudioState s;
    ASSERT_EQ(M11_Audio_Init(&s), 1);
    // CD audio is 16-bit stereo, 4 bytes a frame, so these 8 bytes are two frames.
    const uint8_t pcm[8] = {1, 0, 2, 0, 3, 0, 4, 0};
    ASSERT_EQ(M11_Audio_PlayCdda(&s, pcm, sizeof pcm, 1), 1);
    ASSERT_EQ(M11_Audio_PauseCdda(&s), 1);
    // The pause state is asked of the device behind each stream, which shows the real effect and
    // not just the record's flags.
    const PLAT_AudioDeviceID cd = PLAT_GetAudioStreamDevice(s.cd_stream);
    const PLAT_AudioDeviceID fx = PLAT_GetAudioStreamDevice(s.effects_stream);

    ASSERT_EQ(M11_Audio_SetHostPaused(&s, 1), 1);
    EXPECT_EQ(s.host_paused, 1);
    EXPECT_EQ(s.effects_resume_pending, 1);
    // The host pause marks for resuming only what it stopped itself. The CD was already paused, so
    // it gets no mark and stays silent when the host resumes.
    EXPECT_EQ(s.cd_resume_pending, 0);
    EXPECT_EQ(PLAT_AudioDevicePaused(fx), 1);

    ASSERT_EQ(M11_Audio_SetHostPaused(&s, 0), 1);
    EXPECT_EQ(s.host_paused, 0);
    EXPECT_EQ(PLAT_AudioDevicePaused(fx), 0);
    EXPECT_EQ(PLAT_AudioDevicePaused(cd), 1);
    EXPECT_EQ(s.cd_paused, 1);

    // Resuming the CD while the host is paused waits for the host.
    ASSERT_EQ(M11_Audio_SetHostPaused(&s, 1), 1);
    // Two pauses hold the CD, and it plays when neither is left. Resuming clears its own pause at
    // once, but the device stays paused until the host lets go below.
    ASSERT_EQ(M11_Audio_ResumeCdda(&s), 1);
    EXPECT_EQ(s.cd_paused, 0);
    EXPECT_EQ(PLAT_AudioDevicePaused(cd), 1);
    ASSERT_EQ(M11_Audio_SetHostPaused(&s, 0), 1);
    EXPECT_EQ(PLAT_AudioDevicePaused(cd), 0);
    M11_Audio_Shutdown(&s);
}

TEST(M11Audio, AFailedResumeKeepsTheHostPausedUntilARetryFinishes) {
    AudioDriver driver("dummy");
    M11AudioState s;
    ASSERT_EQ(M11_Audio_Init(&s), 1);
    ASSERT_EQ(M11_Audio_SetHostPaused(&s, 1), 1);
    // A music stream whose device cannot be resumed.
    int not_a_stream = 0;
    // The address of an int is no stream the platform layer made, so the attempt to resume its
    // device fails. The pending flag is set by hand, as the host pause came before this stream was
    // put in.
    s.music_stream = reinterpret_cast<PLAT_AudioStream *>(&not_a_stream);
    s.music_resume_pending = 1;
    EXPECT_EQ(M11_Audio_SetHostPaused(&s, 0), 0);
    EXPECT_EQ(s.host_paused, 1);
    // Each stream's mark is cleared as soon as that stream runs again. The effects are done after
    // the first try, while the music keeps its mark and holds host_paused at 1, so a retry has
    // just the music left to do.
    EXPECT_EQ(s.effects_resume_pending, 0);
    EXPECT_EQ(s.music_resume_pending, 1);
    EXPECT_EQ(PLAT_AudioDevicePaused(PLAT_GetAudioStreamDevice(s.effects_stream)), 0);

    // A real stream takes the false one's place before the retry, and before shutdown deals with
    // the stream.
    s.music_stream = m11_audio_open_stream(PLAT_AUDIO_F32LE, 1, 22050, nullptr, nullptr);
    ASSERT_NE(s.music_stream, nullptr);
    EXPECT_EQ(M11_Audio_SetHostPaused(&s, 0), 1);
    EXPECT_EQ(s.host_paused, 0);
    EXPECT_EQ(s.music_resume_pending, 0);
    EXPECT_EQ(PLAT_AudioDevicePaused(PLAT_GetAudioStreamDevice(s.music_stream)), 0);
    M11_Audio_Shutdown(&s);
}

TEST(M11Audio, WithoutOriginalFilesInitialisationKeepsMarkersAndStreams) {
    AudioDriver driver("dummy");
    InEmptyFolder working;
    ASSERT_TRUE(working.ok());
    Env env;
    // Without HOME there is no per-user data folder to search, and the working folder is empty, so
    // no original file can turn up by chance.
    env.set("HOME", nullptr);
    M11AudioState s;
    ASSERT_EQ(M11_Audio_Init(&s), 1);
    EXPECT_EQ(s.song_available, 0);
    EXPECT_EQ(s.original_sounds_loaded, 0);
    EXPECT_EQ(M11_Audio_OriginalSnd3Available(&s), 0);
    // The lengths are whole samples at 22050 a second: 0.12 s is 2646, 0.2 s is 4410 and 0.08 s is
    // 1764. 0.15 s and 0.25 s come to 3307.5 and 5512.5 and are cut down. Marker 0 is empty.
    const int expected[6] = {0, 2646, 4410, 1764, 3307, 5512};
    for (int m = 0; m < 6; ++m) EXPECT_EQ(s.markers[m].count, expected[m]) << m;
    EXPECT_NE(s.effects_stream, nullptr);
    EXPECT_NE(s.cd_stream, nullptr);
    EXPECT_EQ(s.title_music_enabled, 1);
    EXPECT_EQ(s.last_sound_index, -1);
    M11_Audio_Shutdown(&s);
}

TEST(M11Audio, FindsTheOriginalFilesNamedByTheEnvironmentUnlessSwitchedOff) {
    gktest::TempDir dir;
    std::vector<std::string> parts;
    for (int i = 0; i < 9; ++i) parts.push_back(gktest::ramp_part(50));
    const std::string song = dir.file("song.dat");
    ASSERT_TRUE(gktest::write_file(song, gktest::song_dat_file({1, 2, 0xFFFF}, parts)));
    std::map<int, std::string> items;
    int n = 0;
    const uint16_t *list = V1_GraphicsSnd3_ItemIndices(&n);
    // Every listed item gets the same small valid sound, so the number loaded below is the length
    // of the list, 35, and does not depend on any one item.
    for (int i = 0; i < n; ++i) items[list[i]] = gktest::snd3_item(std::vector<uint8_t>(60, 200));
    const std::string graphics = dir.file("graphics.dat");
    ASSERT_TRUE(gktest::write_file(graphics, gktest::graphics_dat_file(items)));

    Env env;
    // Loading does not need an output, so the files are tested without any driver.
    env.set("GLIMMERAK_AUDIO_ENABLE_SDL", "0");
    env.set("GLIMMERAK_SONG_DAT", song.c_str());
    env.set("GLIMMERAK_GRAPHICS_DAT", graphics.c_str());
    {
        M11AudioState s;
        ASSERT_EQ(M11_Audio_Init(&s), 1);
        EXPECT_EQ(s.song_available, 1);
        EXPECT_STREQ(s.song_path, song.c_str());
        EXPECT_EQ(s.original_sounds_loaded, 35);
        EXPECT_EQ(M11_Audio_OriginalSnd3Available(&s), 1);
        M11_Audio_Shutdown(&s);
    }
    // Both path variables stay set and the files are still there, so what follows shows that the
    // disable variables win over them.
    env.set("GLIMMERAK_AUDIO_DISABLE_ORIGINAL_SONG", "");
    env.set("GLIMMERAK_AUDIO_DISABLE_ORIGINAL_SND3", "");
    {
        M11AudioState s;
        ASSERT_EQ(M11_Audio_Init(&s), 1);
        EXPECT_EQ(s.song_available, 0);
        EXPECT_EQ(s.original_sounds_loaded, 0);
        M11_Audio_Shutdown(&s);
    }
}

// The sound items' file below the per-user data folder is found by the
// digest the catalogue in force gives the PC 3.4 English edition, whatever
// its name.
TEST(M11Audio, FindsTheGraphicsFileByTheCatalogueDigest) {
    InEmptyFolder working;
    ASSERT_TRUE(working.ok());
    const std::string folder = gktest::home_dir() + "/.glimmerak/data/tk1/pc";
    ASSERT_TRUE(gktest::write_synthetic_edition(folder));
    // Under its new name the file cannot be found by looking for GRAPHICS.DAT, which leaves the
    // digest of its contents as the way to it.
    ASSERT_EQ(0, std::rename((folder + "/DATA/GRAPHICS.DAT").c_str(), (folder + "/DATA/ITEMS.BIN").c_str()));
    Env env;
    env.set("GLIMMERAK_AUDIO_ENABLE_SDL", "0");
    env.set("GLIMMERAK_AUDIO_DISABLE_ORIGINAL_SONG", "");
    {
        M11AudioState s;
        ASSERT_EQ(M11_Audio_Init(&s), 1);
        EXPECT_EQ(s.original_sounds_loaded, 0);  // the built-in digest names another file
        M11_Audio_Shutdown(&s);
    }
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_synthetic_catalogue(dir.file("catalogue")));
    {
        // Declared before the catalogue is installed, so the earlier provider comes back at the
        // end of the block even when an assertion leaves the test early.
        gktest::RestoreCatalogueProvider restore;
        std::string error;
        ASSERT_TRUE(gktest::test_catalogue_install_file(dir.file("catalogue"), &error)) << error;
        M11AudioState s;
        ASSERT_EQ(M11_Audio_Init(&s), 1);
        EXPECT_GT(s.original_sounds_loaded, 0);
        EXPECT_EQ(M11_Audio_OriginalSnd3Available(&s), 1);
        M11_Audio_Shutdown(&s);
    }
    // The home folder is shared with other tests, which could find this edition if it stayed.
    gktest::remove_tree(gktest::home_dir() + "/.glimmerak");
}

TEST(M11AudioPaths, MediaPathTests) {
    gktest::TempDir dir;
    const std::string file = dir.file("SONG.DAT");
    ASSERT_TRUE(gktest::write_file(file, "x"));
    EXPECT_EQ(m11_media_path_exists(file.c_str()), 1);
    EXPECT_EQ(m11_media_path_exists((dir.path() + "/none").c_str()), 0);
    EXPECT_EQ(m11_media_path_exists(""), 0);
    EXPECT_EQ(m11_media_path_exists(nullptr), 0);
    // A path that goes on into an archive member with "::" is not a plain file, even though the
    // part before it exists.
    EXPECT_EQ(m11_media_path_exists((file + "::MEMBER").c_str()), 0);
    EXPECT_EQ(m11_v22_file_exists(file.c_str()), 1);
    EXPECT_EQ(m11_v22_file_exists(""), 0);
    // The suffix is tested at the very end of the path and without regard to case. A folder named
    // a.zip does not count, nor does an archive path followed by a member, but a bare ".zip" with
    // no name before it does.
    struct Case {
        const char *path;
        int zip;
    } cases[] = {{"a/b.zip", 1}, {"a/b.ZiP", 1}, {"a.zip/b", 0}, {"b.zipx", 0}, {"b.zi", 0},
                 {"b.zip::c", 0}, {"zip", 0}, {"a/.zip", 1}};
    for (const Case &c : cases) EXPECT_EQ(m11_path_has_zip_suffix(c.path), c.zip) << c.path;
}

TEST(M11AudioOutput, SoundReachesTheWrittenOutputAndMasterVolumeHalvesIt) {
    const std::vector<float> full = play_through_disk(128, false);
    const std::vector<float> half = play_through_disk(64, false);
    // An empty recording has a peak of 0, so it must stop the test here before the ratio is taken.
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(half.empty());
    const float p_full = peak(full);
    const float p_half = peak(half);
    EXPECT_NEAR(p_full, 0.5f, 0.03f);
    // Compares the two recordings with each other, so a level change common to both cancels out:
    // 64 / 128 should give 0.5.
    EXPECT_NEAR(p_half / p_full, 0.5f, 0.02f);
}

TEST(M11AudioOutput, AHostPauseHoldsTheSoundAndAResumePlaysIt) {
    const std::vector<float> pcm = play_through_disk(128, true);
    ASSERT_FALSE(pcm.empty());
    // The held sound comes out at the level of an unpaused one, so the pause neither loses it nor
    // changes its gain.
    EXPECT_NEAR(peak(pcm), 0.5f, 0.03f);
}

TEST(M11AudioCli, AnAudioDriverThatCannotStartIsReportedAndTheRunGoesOn) {
    gktest::TempDir home;
    const gktest::RunResult r =
        gktest::run_glimmerak({"--duration", "0"}, {"HOME=" + home.path(), "SDL_AUDIODRIVER=bogus"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("glimmerak: SDL audio initialization failed: "), std::string::npos) << r.err;
    // One line, once.
    const size_t first = r.err.find("audio initialization failed");
    // The search starts one character after the first hit and so finds a second report if there is
    // one. If there was no first hit, npos + 1 wraps to 0 and this check passes, which is why the
    // line above must check for the message itself.
    EXPECT_EQ(r.err.find("audio initialization failed", first + 1), std::string::npos);
}

TEST(M11AudioCli, SwitchedOffAudioSaysNothing) {
    gktest::TempDir home;
    const gktest::RunResult r = gktest::run_glimmerak(
        {"--duration", "0"},
        {"HOME=" + home.path(), "SDL_AUDIODRIVER=bogus", "GLIMMERAK_AUDIO_ENABLE_SDL=0"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The driver is the same unusable one as in the test before, so the silence comes from the
    // switch: no start is tried and there is no failure to report.
    EXPECT_EQ(r.err.find("audio"), std::string::npos) << r.err;
}
