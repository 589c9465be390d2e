// Track 01 hand-offs from the synthetic disc's sheets, and the player on the
// dummy audio driver.
#include "veskar/runtime/veskar_v1_cdda.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

class VeskarCdda : public ::testing::Test {
protected:
    // Installs the catalogue, writes the US disc set, and takes the hash of variant 2, the variant
    // that the hand-off reports for this set.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        ASSERT_TRUE(vk::write_us_bin_cue(dir.path()));
        cue = dir.file(vk::kUsCue);
        md5 = veskar_v1_track02_md5_for_variant(2);
        // The audio host's part: the output is up before title D plays.
        ASSERT_EQ(PLAT_InitSubSystem(PLAT_INIT_AUDIO), 1) << PLAT_GetError();
    }
    // Gives back the one start made in SetUp. A test that lets go of the subsystem must start it
    // again before it ends.
    void TearDown() override { PLAT_QuitSubSystem(PLAT_INIT_AUDIO); }
    // Overwrites the sheet before each call, so a case never sees the text of the one before. The
    // result is 1 on success, and otherwise the message tells why.
    int prepare(const std::string &sheet, VeskarV1CddaHandoff *h) {
        gktest::write_file(cue, sheet);
        return veskar_v1_track01_cdda_handoff_from_verified_media(cue.c_str(), md5.c_str(), h);
    }
    // Swaps the first INDEX 01 line for the given text. The line has to match the sheet exactly,
    // with its CRLF, because replace throws if the search finds nothing.
    std::string sheet_with_index(const std::string &index_lines) {
        std::string s = vk::us_cue_text();
        const std::string first = "    INDEX 01 00:00:00\r\n";
        s.replace(s.find(first), first.size(), index_lines);
        return s;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    std::string cue, md5;
};

// Builds a 44-byte PCM WAVE header followed by silence. The RIFF size is 36 + data_size, as it
// leaves out the first 8 bytes.
std::string wave_of(uint32_t data_size) {
    std::string w = "RIFF";
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += (char)(v >> (8 * i));
    };
    le32(36 + data_size);
    w += "WAVEfmt ";
    le32(16);
    // The length is given because the text contains zero bytes, which would otherwise end it
    // early. The fields are format 1 (PCM) and 2 channels.
    w += std::string("\x01\x00\x02\x00", 4);
    le32(44100);
    // Bytes per second: 44,100 frames of 4 bytes. The next fields are that frame size and 16 bits
    // per sample.
    le32(176400);
    w += std::string("\x04\x00\x10\x00", 4);
    w += "data";
    le32(data_size);
    return w + std::string(data_size, '\0');
}

}  // namespace

TEST_F(VeskarCdda, HandOffsFromTheSheets) {
    VeskarV1CddaHandoff h;
    ASSERT_EQ(prepare(vk::us_cue_text(), &h), 1) << h.message;
    EXPECT_EQ(h.variant, 2);
    EXPECT_EQ(h.start_offset, 0u);
    EXPECT_EQ(h.sector_count, 300u);
    EXPECT_EQ(std::string(h.track02_path), dir.file(vk::kUsTrack02));

    // An index is minutes, seconds and frames at 75 frames a second. 00:02:00 is 150 sectors, and
    // 150 * 2352 = 352,800 bytes. 00:60:00 has no valid seconds field. 00:04:00 is sector 300, the
    // very end of a 300-sector track, so nothing is left to play.
    const struct {
        std::string index;
        int result;
        uint64_t start;
        const char *message;
    } cases[] = {
        {"    INDEX 01 00:02:00\r\n", 1, 352800, ""},
        // The tail of a comment longer than a line is dropped: it is no
        // second INDEX 01.
        {"    REM " + std::string(2040, 'x') + " INDEX 01 00:01:00\r\n    INDEX 01 00:00:00\r\n", 1, 0, ""},
        {"    INDEX 01 00:60:00\r\n", 0, 0, "CUE lacks the requested AUDIO and paired Track 02 data file"},
        {"    INDEX 01 00:00:00\r\n    INDEX 01 00:01:00\r\n", 0, 0,
         "CUE lacks the requested AUDIO and paired Track 02 data file"},
        {"    INDEX 01 00:04:00\r\n", 0, 0, "Selected AUDIO is not a bounded 2352-byte CDDA sector stream"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(prepare(sheet_with_index(c.index), &h), c.result) << c.index;
        EXPECT_EQ(h.start_offset, c.start) << c.index;
        EXPECT_STREQ(h.message, c.message) << c.index;
    }
    // The ".ogg" road: Track 01 named but missing, its Ogg twin beside it;
    // the counts do not matter there.
    std::remove(dir.file(vk::kUsTrack01).c_str());
    gktest::write_file(dir.file("Veskariad (US) (Track 01).ogg"), "OggS");
    // The same doubled INDEX 01 was refused above, while Track 01 was still read as raw sectors.
    ASSERT_EQ(prepare(sheet_with_index("    INDEX 01 00:00:00\r\n    INDEX 01 00:01:00\r\n"), &h), 1) << h.message;
    EXPECT_EQ(h.ogg, 1);
    EXPECT_EQ(h.sector_count, 0u);
    VeskarV1CddaStream player{};
    EXPECT_EQ(veskar_v1_track01_cdda_stream_start(&h, &player), 0) << "an Ogg hand-off never plays";
    // Starting from memory must refuse an Ogg hand-off as well, even though the bytes are
    // supplied.
    const uint8_t four[4] = {'O', 'g', 'g', 'S'};
    EXPECT_EQ(veskar_v1_track01_cdda_stream_start_memory(&h, four, 4, &player), 0);
    EXPECT_EQ(player.playing, 0);

    // Refusals before the sheet is read; a long line does not refuse one.
    EXPECT_EQ(veskar_v1_cdda_handoff_from_verified_media(cue.c_str(), md5.c_str(), 2, &h), -1);
    EXPECT_STREQ(h.message, "Requested CD track is not an audio track number");
    EXPECT_EQ(veskar_v1_cdda_handoff_from_verified_media(cue.c_str(), "0123456789abcdef0123456789abcdef", 1, &h), -2);
    EXPECT_STREQ(h.message, "Track 02 provenance is not hash-verified");
    const std::string bin = dir.file(vk::kUsTrack02);
    EXPECT_EQ(veskar_v1_track01_cdda_handoff_from_verified_media(bin.c_str(), md5.c_str(), &h), 0);
    EXPECT_STREQ(h.message, "ISO/BIN media has no CDDA track metadata");
    // The comment is skipped and the sheet still parses. Track 01 is still missing from the
    // folder, so the result is the Ogg twin again.
    EXPECT_EQ(prepare("REM " + std::string(3000, 'x') + "\n" + vk::us_cue_text(), &h), 1) << h.message;
    EXPECT_EQ(h.ogg, 1);
}

TEST_F(VeskarCdda, WaveTracks) {
    ASSERT_TRUE(vk::write_us_iso(dir.path()));
    const std::string iso_cue = dir.file(vk::kUsIsoCue);
    const std::string iso_md5 = veskar_v1_track02_md5_for_variant(5);
    VeskarV1CddaHandoff h;
    ASSERT_EQ(veskar_v1_track01_cdda_handoff_from_verified_media(iso_cue.c_str(), iso_md5.c_str(), &h), 1) << h.message;
    // The audio begins after the 44-byte WAVE header, so the offset is not zero even though the
    // track starts at its first sector.
    EXPECT_EQ(h.start_offset, 44u);
    EXPECT_EQ(h.sector_count, 300u);

    // In order: 100 whole sectors; 4 bytes more, which is no multiple of 2352; no data at all; and
    // a header cut off at 40 bytes. Only the first is accepted.
    const struct {
        std::string wave;
        int result;
    } waves[] = {{wave_of(2352 * 100), 1}, {wave_of(2352 * 100 + 4), 0}, {wave_of(0), 0},
                 {wave_of(2352).substr(0, 40), 0}};
    for (const auto &w : waves) {
        gktest::write_file(dir.file(vk::kUsIsoTrack01), w.wave);
        uint64_t offset = 0, size = 0;
        // The span check and the full hand-off are run on the same file and must agree on whether
        // to take it.
        EXPECT_EQ(vkr_pcm_wave_data_span(dir.file(vk::kUsIsoTrack01).c_str(), w.wave.size(), &offset, &size), w.result)
            << w.wave.size();
        EXPECT_EQ(veskar_v1_track01_cdda_handoff_from_verified_media(iso_cue.c_str(), iso_md5.c_str(), &h), w.result);
        if (!w.result) {
            EXPECT_STREQ(h.message, "Selected WAVE is not bounded 44.1 kHz stereo PCM CDDA");
        }
    }
}

// The WAVE a track-splitting tool writes for Track 01 of the one-BIN sheet
// is taken as the ISO set's Track 01.
TEST_F(VeskarCdda, AWaveMadeByATrackSplittingToolIsAccepted) {
    if (gktest::run_program({"sh", "-c", "command -v bchunk"}).exit_code != 0) GTEST_SKIP() << "bchunk is not installed";
    ASSERT_TRUE(vk::write_us_iso(dir.path()));
    // A folder of its own, so the tool's output does not mix with the ISO set whose Track 01 is
    // replaced below.
    gktest::TempDir split;
    ASSERT_TRUE(vk::write_us_one_bin(split.path()));
    const gktest::RunResult r = gktest::run_program(
        {"sh", "-c", "cd '" + split.path() + "' && bchunk -w '" + vk::kOneBin + "' '" + vk::kOneBinCue + "' track"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string wave;
    ASSERT_TRUE(gktest::read_file(split.file("track01.wav"), &wave));
    ASSERT_TRUE(gktest::write_file(dir.file(vk::kUsIsoTrack01), wave));
    uint64_t offset = 0, size = 0;
    ASSERT_EQ(vkr_pcm_wave_data_span(dir.file(vk::kUsIsoTrack01).c_str(), wave.size(), &offset, &size), 1);
    // The header's size is left to the tool, so the test takes the offset from the span and
    // compares the audio bytes themselves.
    EXPECT_EQ(wave.substr(offset, size), vk::disc().track01);
    VeskarV1CddaHandoff h;
    ASSERT_EQ(veskar_v1_track01_cdda_handoff_from_verified_media(dir.file(vk::kUsIsoCue).c_str(),
                                                                  veskar_v1_track02_md5_for_variant(5), &h),
              1)
        << h.message;
    EXPECT_EQ(h.start_offset, offset);
    EXPECT_EQ(h.sector_count, vk::disc().track01.size() / 2352);
}

TEST_F(VeskarCdda, PumpLoopAndStop) {
    VeskarV1CddaHandoff h;
    ASSERT_EQ(prepare(vk::us_cue_text(), &h), 1);
    const std::string &track = vk::disc().track01;
    VeskarV1CddaStream player{};
    ASSERT_EQ(veskar_v1_track01_cdda_stream_start_memory(&h, reinterpret_cast<const uint8_t *>(track.data()),
                                                         track.size(), &player),
              1);
    // Held still so that nothing drains while the test counts.
    PLAT_PauseAudioDevice(PLAT_GetAudioStreamDevice(player.stream));
    PLAT_ClearAudioStream(player.stream);
    // 30,000 bytes hold 12 whole sectors, and the pump fills the queue up to 16, so it adds 4. The
    // queue then holds 39,408 bytes, again 16 whole sectors, which is why a second pump adds none.
    std::vector<uint8_t> queued(30000, 0);
    ASSERT_EQ(PLAT_PutAudioStreamData(player.stream, queued.data(), (int)queued.size()), 1);
    ASSERT_EQ(veskar_v1_track01_cdda_stream_pump(&player), 1);
    EXPECT_EQ(player.total_sectors, 4u) << "16 - 30,000 / 2,352";
    EXPECT_EQ(PLAT_GetAudioStreamQueued(player.stream), 30000 + 4 * 2352);
    EXPECT_EQ(veskar_v1_track01_cdda_stream_pump(&player), 1);
    EXPECT_EQ(player.total_sectors, 4u) << "a full queue takes nothing";

    // A loop of three sectors: 16 sectors go round five times and one more.
    VeskarV1CddaHandoff small = h;
    // The sizes are cut to three sectors in the hand-off too, so that they agree with the shorter
    // buffer passed below.
    small.file_size = 3 * 2352;
    small.start_offset = 0;
    small.sector_count = 3;
    VeskarV1CddaStream loop{};
    ASSERT_EQ(veskar_v1_track01_cdda_stream_start_memory(&small, reinterpret_cast<const uint8_t *>(track.data()),
                                                         3 * 2352, &loop),
              1);
    PLAT_PauseAudioDevice(PLAT_GetAudioStreamDevice(loop.stream));
    PLAT_ClearAudioStream(loop.stream);
    ASSERT_EQ(veskar_v1_track01_cdda_stream_pump(&loop), 1);
    EXPECT_EQ(loop.total_sectors, 16u);
    EXPECT_EQ(loop.passes, 5u);
    // 16 sectors are five rounds of three and one more, so the next read starts one sector past
    // the loop start at 0.
    EXPECT_EQ(loop.memory_position, 2352u) << "after the last sector the loop start";

    // The audio host's own stream plays on when the title music stops.
    const PLAT_AudioSpec spec = {PLAT_AUDIO_S16LE, 2, 44100};
    // Opened on the same default device as the player, so a stop that paused or closed more than
    // its own stream would show up here.
    PLAT_AudioStream *host = PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(host)), 1);
    EXPECT_EQ(veskar_v1_track01_cdda_stream_stop(&player), 0);
    // Not wanted stops the player just as the direct call does, and still returns 1 because the
    // hand-off itself is ready.
    EXPECT_EQ(veskar_v1_track01_cdda_lifecycle_update(&h, 0, &loop), 1);
    EXPECT_EQ(loop.playing, 0);
    EXPECT_EQ(player.stream, nullptr);
    EXPECT_GE(PLAT_GetAudioStreamQueued(host), 0);
    EXPECT_EQ(PLAT_AudioDevicePaused(PLAT_GetAudioStreamDevice(host)), 0);
    ASSERT_EQ(PLAT_PutAudioStreamData(host, queued.data(), 2352), 1);
    PLAT_DestroyAudioStream(host);

    // The life cycle from the file: wanted starts and pumps; not ready stops.
    VeskarV1CddaStream file_player{};
    // One call both starts the player and queues the first sectors. With no memory buffer it opens
    // the track's file and keeps it open while playing.
    EXPECT_EQ(veskar_v1_track01_cdda_lifecycle_update(&h, 1, &file_player), 1);
    EXPECT_EQ(file_player.playing, 1);
    EXPECT_NE(file_player.file, nullptr);
    EXPECT_GE(file_player.total_sectors, 1u);
    // An empty hand-off is not ready, which outweighs the request to play: the call returns 0,
    // stops the music and closes the file.
    VeskarV1CddaHandoff none{};
    EXPECT_EQ(veskar_v1_track01_cdda_lifecycle_update(&none, 1, &file_player), 0);
    EXPECT_EQ(file_player.playing, 0);
    EXPECT_EQ(file_player.file, nullptr);

    // The player starts the audio subsystem itself and lets it go once when
    // it stops: with the host's start let go first, nothing stays running.
    PLAT_QuitSubSystem(PLAT_INIT_AUDIO);
    // The check is meaningful only if the count has dropped to zero. Another holder would keep the
    // subsystem running after the player stops.
    if (PLAT_WasInit(PLAT_INIT_AUDIO) == 0) {
        VeskarV1CddaStream alone{};
        ASSERT_EQ(veskar_v1_track01_cdda_stream_start_memory(&h, reinterpret_cast<const uint8_t *>(track.data()),
                                                             track.size(), &alone),
                  1);
        EXPECT_NE(PLAT_WasInit(PLAT_INIT_AUDIO), 0u);
        veskar_v1_track01_cdda_stream_stop(&alone);
        EXPECT_EQ(PLAT_WasInit(PLAT_INIT_AUDIO), 0u);
    }
    // Restores the start that TearDown will give back, so that the starts and stops stay paired.
    ASSERT_EQ(PLAT_InitSubSystem(PLAT_INIT_AUDIO), 1) << PLAT_GetError();
}
