/*
 * Checks how the audio record assembles a song from its parts, plays title music, loops CD audio
 * and resamples movie sound. Song and WAV files are built in a temporary directory and handed to
 * the M11_Audio calls; results are read back from the fields of M11AudioState and from what its
 * streams have queued. One record carries its state from call to call, so the steps inside a test
 * depend on their order. Two tests switch output off through an environment variable, which has to
 * be set before the record is initialised.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "shared/audio/audio_m11.h"
#include "shared/audio/audio_music_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "support/test_support.h"

namespace {

// Part p has 10 * p samples, so every part has its own length.
std::vector<std::string> parts(int empty_part = 0) {
    // Parts are numbered from 1, so the default empty_part of 0 matches none and all nine get
    // samples.
    std::vector<std::string> out;
    for (int p = 1; p <= 9; ++p) {
        out.push_back(p == empty_part ? gktest::snd8_item(0, {}) : gktest::ramp_part(10 * p));
    }
    return out;
}

// Length of part p after conversion from 11,126 Hz to 22,050 Hz, rounded up: part 1 has 10
// samples, and 220,500 / 11,126 = 19.8 gives 20.
int part_length(int p) { return (10 * p * 22050 + 11125) / 11126; }

// Ties shutdown to scope, so it also runs when a failed ASSERT returns from a test early.
struct Audio {
    M11AudioState s;
    Audio() { M11_Audio_Init(&s); }
    ~Audio() { M11_Audio_Shutdown(&s); }
};

}  // namespace

TEST(M11Music, TheSongIsAssembledFromItsSequenceWithItsLoop) {
    // Part 1 stands both first and last, so a repeated part has to add its length a second time.
    const std::vector<uint16_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};
    auto with_end = [&](uint16_t end) {
        std::vector<uint16_t> s = ten;
        s.push_back(end);
        return s;
    };
    int all = 0;
    // Each part is rounded up by itself, so the lengths are summed one by one: this gives 896,
    // while converting all 450 samples in one go would give 892.
    for (int p = 1; p <= 9; ++p) all += part_length(p);
    // An end entry has its high bit set and names the index to loop to. 0x8003 means index 3,
    // which starts 20 + 40 + 60 = 120 samples into a song of 916. 0x800A names index 10, the place
    // of the end entry itself, so there is no song. The case with part 5 empty is refused although
    // its sequence uses part 1 alone.
    struct Case {
        const char *what;
        std::vector<uint16_t> sequence;
        int empty_part;
        int available;
        int length;
        int loop_start;
    } cases[] = {
        {"loops to the fourth entry", with_end(0x8003), 0, 1, all + part_length(1),
         part_length(1) + part_length(2) + part_length(3)},
        {"loops to the start", {1, 2, 0xFFFF}, 0, 1, part_length(1) + part_length(2), 0},
        {"loop entry not before the end", with_end(0x800A), 0, 0, 0, 0},
        {"no end entry", {1, 2}, 0, 0, 0, 0},
        {"part 0", {0, 0xFFFF}, 0, 0, 0, 0},
        {"part 10", {10, 0xFFFF}, 0, 0, 0, 0},
        {"a part without samples", {1, 0xFFFF}, 5, 0, 0, 0},
    };
    // Has to come before the Audio in the loop is built, because its constructor runs the
    // initialisation that this setting affects.
    setenv("GLIMMERAK_AUDIO_ENABLE_SDL", "0", 1);
    for (const Case &c : cases) {
        gktest::TempDir dir;
        const std::string path = dir.file("SONG.DAT");
        ASSERT_TRUE(gktest::write_file(path, gktest::song_dat_file(c.sequence, parts(c.empty_part))));
        Audio a;
        EXPECT_EQ(M11_Audio_BindOriginalSongPath(&a.s, path.c_str()), c.available) << c.what;
        EXPECT_EQ(M11_Audio_OriginalSongAvailable(&a.s), c.available) << c.what;
        EXPECT_EQ(a.s.song_pcm.count, c.length) << c.what;
        EXPECT_EQ(a.s.song_loop_start_sample, c.loop_start) << c.what;
        if (c.available) {
            // All nine parts are decoded even when the sequence names just two of them.
            EXPECT_EQ(a.s.song_parts_decoded, 9);
            EXPECT_STREQ(a.s.song_path, path.c_str());
        } else {
            EXPECT_STREQ(a.s.song_path, "") << c.what;
        }
    }
    unsetenv("GLIMMERAK_AUDIO_ENABLE_SDL");
}

TEST(M11Music, DamagedSongFilesGiveNoSong) {
    const std::string good = gktest::song_dat_file({1, 0xFFFF}, parts());
    gktest::TempDir dir;
    Audio a;
    // The cuts run from an empty file to one that lacks just its last byte. The same record is
    // bound again each time, so a refused bind must leave it usable for the next.
    for (size_t cut : {size_t(0), size_t(50), good.size() / 2, good.size() - 1}) {
        const std::string path = dir.file("cut.dat");
        ASSERT_TRUE(gktest::write_file(path, good.substr(0, cut)));
        EXPECT_EQ(M11_Audio_BindOriginalSongPath(&a.s, path.c_str()), 0) << cut;
        EXPECT_EQ(a.s.song_available, 0);
        EXPECT_EQ(M11_Audio_PlayTitleMusic(&a.s), 0);
    }
    EXPECT_EQ(M11_Audio_BindOriginalSongPath(&a.s, ""), 0);
    EXPECT_EQ(M11_Audio_BindOriginalSongPath(&a.s, nullptr), 0);
}

TEST(M11Music, TitleMusicPlaysTheSongOrItsOverrideAndLoops) {
    gktest::TempDir dir;
    const std::string song = dir.file("SONG.DAT");
    ASSERT_TRUE(gktest::write_file(song, gktest::song_dat_file({1, 2, 0x8001}, parts())));
    const std::string wav = dir.file("title.wav");
    ASSERT_TRUE(gktest::write_file(
        wav, gktest::wav_file(gktest::WavSpec{}, gktest::pcm16(std::vector<int16_t>(1000, 8000)))));
    Audio a;
    ASSERT_EQ(a.s.output_live, 1);
    // An override alone plays nothing: the original song must be there.
    ASSERT_EQ(M11_Audio_SetTitleMusicOverrideWav(&a.s, wav.c_str()), 1);
    EXPECT_EQ(M11_Audio_PlayTitleMusic(&a.s), 0);

    // Binding a song removes the override.
    ASSERT_EQ(M11_Audio_BindOriginalSongPath(&a.s, song.c_str()), 1);
    EXPECT_EQ(a.s.title_music_override_active, 0);
    ASSERT_EQ(M11_Audio_PlayTitleMusic(&a.s), 1);
    EXPECT_EQ(a.s.title_music_playing, 1);
    EXPECT_EQ(a.s.title_music_start_count, 1);
    EXPECT_EQ(a.s.queued_samples, 22050);
    // One second was queued, looping back to the second entry each time.
    const int l1 = part_length(1), l2 = part_length(2);
    // Here l1 is 20 and l2 is 40. The first pass uses 60 samples, and the remaining 21,990 go
    // round the second part, ending 30 samples into it: position 20 + 30 = 50.
    EXPECT_EQ(a.s.title_music_read_position, l1 + (22050 - l1 - l2) % l2);
    EXPECT_EQ(M11_Audio_PumpTitleMusic(&a.s), 1);

    // The override plays from its start and loops from its first sample.
    ASSERT_EQ(M11_Audio_SetTitleMusicOverrideWav(&a.s, wav.c_str()), 1);
    ASSERT_EQ(M11_Audio_PlayTitleMusic(&a.s), 1);
    // The WAV has 1,000 samples, so one second takes 22 full passes and 50 samples more.
    EXPECT_EQ(a.s.title_music_read_position, 22050 % 1000);
    EXPECT_EQ(a.s.title_music_start_count, 2);

    // A host pause holds the music where it is.
    ASSERT_EQ(M11_Audio_SetHostPaused(&a.s, 1), 1);
    EXPECT_EQ(a.s.music_resume_pending, 1);
    const int pos = a.s.title_music_read_position;
    // Running output would use up about 1,100 samples in 50 ms, and the pump could then queue more
    // and move the position. It still returns 1 while held.
    PLAT_Delay(50);
    EXPECT_EQ(M11_Audio_PumpTitleMusic(&a.s), 1);
    EXPECT_EQ(a.s.title_music_read_position, pos);
    ASSERT_EQ(M11_Audio_SetHostPaused(&a.s, 0), 1);

    // A track request is only recorded; track 0 stops the music.
    EXPECT_EQ(M11_Audio_RequestSourceMusicTrack(&a.s, 5), 1);
    EXPECT_EQ(a.s.requested_source_music_track, 5);
    EXPECT_EQ(a.s.title_music_playing, 1);
    EXPECT_EQ(M11_Audio_RequestSourceMusicTrack(&a.s, 0), 1);
    EXPECT_EQ(a.s.title_music_playing, 0);
    // Stopping empties the stream at once instead of letting the queued second play out.
    EXPECT_EQ(PLAT_GetAudioStreamQueued(a.s.music_stream), 0);

    // Switching title music off stops it and keeps it from starting.
    ASSERT_EQ(M11_Audio_PlayTitleMusic(&a.s), 1);
    ASSERT_EQ(M11_Audio_SetTitleMusicEnabled(&a.s, 0), 1);
    EXPECT_EQ(a.s.title_music_playing, 0);
    EXPECT_EQ(M11_Audio_TitleMusicEnabled(&a.s), 0);
    EXPECT_EQ(M11_Audio_PlayTitleMusic(&a.s), 0);
    // Removing the override is always allowed.
    EXPECT_EQ(M11_Audio_SetTitleMusicOverrideWav(&a.s, nullptr), 1);
    EXPECT_EQ(a.s.title_music_override_active, 0);
}

TEST(M11Music, CdAudioLoopsThroughItsPullCallback) {
    Audio a;
    ASSERT_NE(a.s.cd_stream, nullptr);
    const uint8_t track[8] = {0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0};
    // A stereo frame of 16-bit samples takes 4 bytes, so 6 bytes end in the middle of a frame and
    // are refused.
    EXPECT_EQ(M11_Audio_PlayCdda(&a.s, track, 6, 1), 0);
    EXPECT_EQ(M11_Audio_PlayCdda(&a.s, nullptr, 8, 1), 0);
    EXPECT_EQ(M11_Audio_PauseCdda(&a.s), 0);  // nothing plays yet
    // Held so the output does not take what the test counts.
    ASSERT_EQ(PLAT_PauseAudioDevice(PLAT_GetAudioStreamDevice(a.s.cd_stream)), 1);
    ASSERT_EQ(M11_Audio_PlayCdda(&a.s, track, 8, 1), 1);
    EXPECT_EQ(a.s.cd_active, 1);
    EXPECT_EQ(a.s.cd_paused, 0);
    ASSERT_EQ(M11_Audio_PauseCdda(&a.s), 1);
    // Pausing twice is refused the second time, and the 8 queued bytes stay in the stream.
    EXPECT_EQ(M11_Audio_PauseCdda(&a.s), 0);
    EXPECT_EQ(PLAT_GetAudioStreamQueued(a.s.cd_stream), 8);

    // Asked for 20 more bytes, the callback wraps round the 8-byte loop.
    ASSERT_EQ(PLAT_LockAudioStream(a.s.cd_stream), 1);
    // Called by hand, so the test takes the stream lock itself. The 20 bytes are filled as 8 + 8 +
    // 4: three refills, with the next read at byte 4 of the loop.
    m11_cdda_repeat_callback(&a.s, a.s.cd_stream, 20, 28);
    PLAT_UnlockAudioStream(a.s.cd_stream);
    EXPECT_EQ(PLAT_GetAudioStreamQueued(a.s.cd_stream), 28);
    EXPECT_EQ(a.s.cd_loop_refills, 3);
    EXPECT_EQ(a.s.cd_loop_position, 4);

    // Running, it keeps refilling by itself.
    ASSERT_EQ(M11_Audio_ResumeCdda(&a.s), 1);
    // The count is the callback's, read under the lock it runs under.
    const auto refills = [&a] {
        PLAT_LockAudioStream(a.s.cd_stream);
        const int n = a.s.cd_loop_refills;
        PLAT_UnlockAudioStream(a.s.cd_stream);
        return n;
    };
    // The count stands at 3 from the call above, so reaching 10 takes further refills made by the
    // running stream.
    EXPECT_TRUE(gktest::wait_until([&refills] { return refills() >= 10; }));
    EXPECT_GE(refills(), 10);

    // A track played once does not come back.
    ASSERT_EQ(M11_Audio_PlayCdda(&a.s, track, 8, 0), 1);
    // A new track replaces the loop of the one before and starts the refill count again from 0.
    EXPECT_EQ(a.s.cd_loop, nullptr);
    EXPECT_EQ(a.s.cd_loop_refills, 0);

    ASSERT_EQ(M11_Audio_StopCdda(&a.s), 1);
    EXPECT_EQ(a.s.cd_active, 0);
    EXPECT_EQ(M11_Audio_ResumeCdda(&a.s), 0);
    // Stopped while the host is paused, the device runs again on resume.
    ASSERT_EQ(M11_Audio_PlayCdda(&a.s, track, 8, 1), 1);
    ASSERT_EQ(M11_Audio_SetHostPaused(&a.s, 1), 1);
    ASSERT_EQ(M11_Audio_StopCdda(&a.s), 1);
    // The pending flag outlives the stop. Without it the resume below would leave the device
    // paused for later tracks.
    EXPECT_EQ(a.s.cd_resume_pending, 1);
    ASSERT_EQ(M11_Audio_SetHostPaused(&a.s, 0), 1);
    EXPECT_EQ(PLAT_AudioDevicePaused(PLAT_GetAudioStreamDevice(a.s.cd_stream)), 0);

    uint8_t copy[8] = {};
    EXPECT_EQ(M11_Audio_ConvertRedBookPcmToS16Le(track, copy, 8), 1);
    // Byte 6 is the low byte of the fourth sample. It stays in its place, so the data is copied
    // without swapping bytes.
    EXPECT_EQ(copy[6], 0x40);
    EXPECT_EQ(M11_Audio_ConvertRedBookPcmToS16Le(track, copy, 6), 0);
    EXPECT_EQ(M11_Audio_ConvertRedBookPcmToS16Le(track, copy, 0), 0);
}

TEST(M11Music, MovieSoundIsResampledAndPlaysAtTheMasterVolume) {
    Audio a;
    std::vector<int16_t> pcm(4410);
    // The largest value is 4,409 * 7 = 30,863, which still fits in 16 bits.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (int16_t)(i * 7);
    ASSERT_EQ(M11_Audio_SetVolumes(&a.s, 64, 128, 0, 128), 1);
    ASSERT_EQ(M11_Audio_PlayTk2MacMoviePcm(&a.s, pcm.data(), (int)pcm.size(), 44100), 1);
    const M11SoundBuffer &out = a.s.players[M11_AUDIO_PLAYER_TK2_MAC_MOVIE];
    ASSERT_EQ(out.count, 2205);
    // Going from 44,100 Hz to 22,050 Hz takes every second sample, so output 100 is input 200.
    EXPECT_FLOAT_EQ(out.samples[100], (float)pcm[200] / 32768.0f);
    ASSERT_NE(a.s.movie_stream, nullptr);
    // The music volume does not touch the movie.
    EXPECT_FLOAT_EQ(PLAT_GetAudioStreamGain(a.s.movie_stream), 0.5f);
    EXPECT_EQ(M11_Audio_StopTk2MacMovie(&a.s), 1);
    EXPECT_EQ(M11_Audio_Tk2MacMovieDrained(&a.s), 1);

    // In turn: no samples, no rate, a rate just over the limit, and a sound of about 27 seconds,
    // which is too long. The buffer below really holds 600,000 samples, so the count stays inside
    // it.
    struct Bad {
        int count;
        int rate;
    } bad[] = {{0, 44100}, {10, 0}, {10, 200001}, {600000, 22050}};
    std::vector<int16_t> big(600000, 1);
    for (const Bad &b : bad) {
        EXPECT_EQ(M11_Audio_PlayTk2MacMoviePcm(&a.s, big.data(), b.count, b.rate), 0)
            << b.count << " " << b.rate;
    }
}

TEST(M11Music, WithoutOutputMovieSoundIsStillConverted) {
    setenv("GLIMMERAK_AUDIO_ENABLE_SDL", "0", 1);
    Audio a;
    // The setting matters during initialisation alone, so it can be removed before the calls under
    // test.
    unsetenv("GLIMMERAK_AUDIO_ENABLE_SDL");
    std::vector<int16_t> pcm(100, -16384);
    EXPECT_EQ(M11_Audio_PlayTk2MacMoviePcm(&a.s, pcm.data(), 100, 22050), 1);
    EXPECT_EQ(a.s.players[M11_AUDIO_PLAYER_TK2_MAC_MOVIE].count, 100);
    EXPECT_EQ(a.s.movie_stream, nullptr);
    // With no stream there is nothing left to play, so the movie counts as drained straight away.
    EXPECT_EQ(M11_Audio_Tk2MacMovieDrained(&a.s), 1);
    EXPECT_EQ(M11_Audio_PauseCdda(&a.s), 0);
    EXPECT_EQ(M11_Audio_StopCdda(&a.s), 0);
}
