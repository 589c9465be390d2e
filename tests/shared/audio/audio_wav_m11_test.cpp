/*
 * Builds WAV images in memory and checks how they decode into 22,050 Hz float buffers, which ones
 * are refused, and how a folder of such files fills the sound slots. The helpers work from the
 * inside out: a format body goes into a chunk, chunks go into a RIFF wrapper, and the finished
 * bytes go to the decoder. Tests that need an audio record start it with output switched off and
 * look at slot contents instead of a stream. Environment variables belong to the whole process, so
 * they are set just before a record is constructed and removed again afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "shared/audio/audio_m11.h"
#include "shared/audio/audio_music_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "shared/audio/audio_wav_m11.h"
#include "support/test_support.h"

namespace {

// The ten-second default is the limit that the eleven-second case in the refusal test runs into.
int decode(const std::string &bytes, M11SoundBuffer *out, int max_seconds = 10) {
    return m11_decode_wav_bytes(out, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                max_seconds);
}

std::string chunk(const char *id, const std::string &body) {
    std::string out(id, 4);
    std::string len(4, '\0');
    gktest::put_le32(len, 0, (uint32_t)body.size());
    out += len + body;
    // The length field holds the size without padding, and an odd body gets one extra byte so the
    // next chunk starts on an even offset. A 3-byte body is written with length 3 but takes 8 + 3
    // + 1 = 12 bytes.
    if (body.size() % 2) out.push_back('\0');
    return out;
}

std::string fmt_body(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string f(16, '\0');
    gktest::put_le16(f, 0, format);
    gktest::put_le16(f, 2, channels);
    gktest::put_le32(f, 4, rate);
    // Bytes 8 to 11, the byte rate, stay zero, and files built this way are still expected to
    // decode. The block alignment is the size of one frame: one channel of 16 bits gives 2.
    gktest::put_le16(f, 12, (uint16_t)(channels * bits / 8));
    gktest::put_le16(f, 14, bits);
    return f;
}

std::string riff(const std::string &chunks) {
    std::string out = "RIFF????WAVE" + chunks;
    // The RIFF size leaves out the first eight bytes and can only be filled in once all chunks are
    // joined.
    gktest::put_le32(out, 4, (uint32_t)(out.size() - 8));
    return out;
}

// A mono 16-bit file of the given length at 22,050 Hz with a constant level.
std::string seconds_of(double seconds, int16_t level) {
    // The cast drops any fraction of a sample; 0.1 seconds gives 2,205 samples.
    return gktest::wav_file(gktest::WavSpec{},
                            gktest::pcm16(std::vector<int16_t>((size_t)(seconds * 22050), level)));
}

// Pairing start and shutdown with the object's lifetime releases the record even when a failed
// ASSERT returns from the test early.
struct Audio {
    M11AudioState s;
    Audio() {
        setenv("GLIMMERAK_AUDIO_ENABLE_SDL", "0", 1);
        M11_Audio_Init(&s);
        // Left in place, the switch would also apply to later tests in the same process.
        unsetenv("GLIMMERAK_AUDIO_ENABLE_SDL");
    }
    ~Audio() { M11_Audio_Shutdown(&s); }
};

}  // namespace

TEST(M11Wav, StereoIsAveragedAndResampledTo22050) {
    std::string data;
    // Each frame averages to (10000 - 2000) / 2 = 4000. Since the level is constant, resampling
    // must not change it, and index 22049 checks that this holds up to the last output sample.
    for (int i = 0; i < 44100; ++i) data += gktest::pcm16({10000, -2000});
    gktest::WavSpec spec;
    spec.channels = 2;
    spec.rate = 44100;
    M11SoundBuffer b{};
    ASSERT_EQ(decode(gktest::wav_file(spec, data), &b), 1);
    EXPECT_EQ(b.count, 22050);
    EXPECT_FLOAT_EQ(b.samples[0], 4000.0f / 32768.0f);
    EXPECT_FLOAT_EQ(b.samples[22049], 4000.0f / 32768.0f);
    m11_sound_free(&b);
}

TEST(M11Wav, EverySampleFormatMapsToMinusOneToOne) {
    struct Case {
        const char *what;
        uint16_t format, bits;
        // The raw little-endian bytes of one frame. For 24 bits, 00 00 40 is 4,194,304, and
        // dividing by 8,388,608 gives 0.5. Eight-bit samples are unsigned around 128, so 255
        // becomes 127/128. The explicit lengths are needed because the literals contain zero
        // bytes.
        std::string frame;
        float expect;
    } cases[] = {
        {"8-bit low", 1, 8, std::string(1, '\0'), -1.0f},
        {"8-bit high", 1, 8, std::string(1, (char)255), 127.0f / 128.0f},
        {"16-bit", 1, 16, gktest::pcm16({-32768}), -1.0f},
        {"24-bit", 1, 24, std::string("\x00\x00\x40", 3), 0.5f},
        {"24-bit negative", 1, 24, std::string("\x00\x00\xC0", 3), -0.5f},
        {"32-bit", 1, 32, std::string("\x00\x00\x00\x40", 4), 0.5f},
        {"float clamped", 3, 32, std::string("\x00\x00\x00\x40", 4), 1.0f},  // 2.0f
        {"float", 3, 32, std::string("\x00\x00\x00\xBF", 4), -0.5f},
    };
    for (const Case &c : cases) {
        gktest::WavSpec spec;
        spec.format = c.format;
        spec.bits = c.bits;
        // At the output's own rate no interpolation is needed, so the first sample shows the
        // format conversion alone.
        spec.rate = 22050;
        std::string data;
        for (int i = 0; i < 4; ++i) data += c.frame;
        M11SoundBuffer b{};
        ASSERT_EQ(decode(gktest::wav_file(spec, data), &b), 1) << c.what;
        EXPECT_FLOAT_EQ(b.samples[0], c.expect) << c.what;
        m11_sound_free(&b);
    }
}

TEST(M11Wav, RefusesWhatItCannotPlayOrTrust) {
    const std::string one_second = gktest::pcm16(std::vector<int16_t>(22050, 1));
    auto spec = [](uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
        gktest::WavSpec s;
        s.format = format;
        s.channels = channels;
        s.rate = rate;
        s.bits = bits;
        return s;
    };
    gktest::WavSpec bad_align = spec(1, 1, 22050, 16);
    // One mono 16-bit frame takes 2 bytes, so an alignment of 4 contradicts the other fields.
    bad_align.block_align = 4;
    std::string past_end = riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)) + "data");
    // The data chunk claims 0xFFFF = 65,535 bytes but only 100 follow. The RIFF size is then set
    // to the real length, which leaves the chunk length as the one thing that is wrong.
    past_end += std::string("\xFF\xFF\x00\x00", 4) + std::string(100, '\x01');
    gktest::put_le32(past_end, 4, (uint32_t)(past_end.size() - 8));
    std::string no_riff = gktest::wav_file(gktest::WavSpec{}, one_second);
    no_riff[0] = 'X';
    std::string no_wave = gktest::wav_file(gktest::WavSpec{}, one_second);
    no_wave[8] = 'X';
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"64-bit float", gktest::wav_file(spec(3, 1, 22050, 64), std::string(64, '\0'))},
        {"32-bit float tag with 16 bits", gktest::wav_file(spec(3, 1, 22050, 16), one_second)},
        {"three channels", gktest::wav_file(spec(1, 3, 22050, 16), std::string(60, '\0'))},
        {"12 bits", gktest::wav_file(spec(1, 1, 22050, 12), one_second)},
        {"7,999 Hz", gktest::wav_file(spec(1, 1, 7999, 16), one_second)},
        {"192,001 Hz", gktest::wav_file(spec(1, 1, 192001, 16), one_second)},
        {"compressed", gktest::wav_file(spec(2, 1, 22050, 16), one_second)},
        {"43 bytes", gktest::wav_file(gktest::WavSpec{}, "").substr(0, 43)},
        {"block alignment", gktest::wav_file(bad_align, one_second)},
        {"part of a block", gktest::wav_file(spec(1, 1, 22050, 16), std::string(3, '\0'))},
        {"empty data", gktest::wav_file(spec(1, 1, 22050, 16), "")},
        {"data past the end", past_end},
        {"no fmt", riff(chunk("data", one_second))},
        {"no data", riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)))},
        {"not RIFF", no_riff},
        {"not WAVE", no_wave},
        {"eleven seconds", seconds_of(11, 1)},
    };
    for (const Case &c : cases) {
        M11SoundBuffer b{};
        EXPECT_EQ(decode(c.bytes, &b), 0) << c.what;
        EXPECT_EQ(b.count, 0) << c.what;
        // Freed although a refusal is expected, so an unexpected success does not leak its
        // samples.
        m11_sound_free(&b);
    }
    M11SoundBuffer b{};
    EXPECT_EQ(m11_load_wav_to_stream(&b, "/no/such.wav", 10), 0);
    EXPECT_EQ(m11_load_wav_to_stream(&b, "", 10), 0);
    EXPECT_EQ(m11_load_wav_to_stream(nullptr, "/x.wav", 10), 0);
}

TEST(M11Wav, ChunksAreWalkedWithPaddingAndLaterOnesWin) {
    const std::string fmt = chunk("fmt ", fmt_body(1, 1, 22050, 16));
    const std::string junk = chunk("junk", std::string(3, 'j'));  // odd, padded
    const std::string first = chunk("data", gktest::pcm16({100, 100}));
    const std::string second = chunk("data", gktest::pcm16({300, 300, 300}));
    M11SoundBuffer b{};
    // The junk chunk comes first, so a walk that ignored its pad byte would be one byte off when
    // looking for the format chunk. Of the two data chunks the second is used: three samples of
    // 300.
    ASSERT_EQ(decode(riff(junk + fmt + first + second), &b), 1);
    EXPECT_EQ(b.count, 3);
    EXPECT_FLOAT_EQ(b.samples[0], 300.0f / 32768.0f);
    // A data chunk running past the end is ignored when an earlier one
    // exists.
    std::string tail = chunk("data", std::string(2, '\0'));
    // Offset 4 is the chunk's length field, which now claims 1,000 bytes where 2 follow.
    gktest::put_le32(tail, 4, 1000);
    // The buffer still holds the previous three samples; decoding must replace them, not append.
    ASSERT_EQ(decode(riff(fmt + first + tail), &b), 1);
    EXPECT_EQ(b.count, 2);
    m11_sound_free(&b);
}

TEST(M11SoundPack, TheFirstNameFoundWinsAndFoldersJoinWithOneSlash) {
    gktest::TempDir dir;
    const std::string pack = dir.path();
    // Every file has its own length, so a slot's sample count tells which file filled it. Slot 3
    // has two candidates: 03.wav gives 2,205 samples, while the longer name would give 4,410.
    ASSERT_TRUE(gktest::write_file(pack + "/03.wav", seconds_of(0.1, 1000)));
    ASSERT_TRUE(gktest::write_file(pack + "/C03_SOUND_DOOR_RATTLE_ENTRANCE.wav", seconds_of(0.2, 1000)));
    ASSERT_TRUE(gktest::write_file(pack + "/snd3-675.wav", seconds_of(0.3, 1000)));
    ASSERT_TRUE(gktest::write_file(pack + "/sound_12.wav", seconds_of(0.4, 1000)));
    ASSERT_TRUE(gktest::write_file(pack + "/C00_SOUND_METALLIC_THUD.wav", seconds_of(11, 1000)));
    Audio a;
    // The original sound stays where the pack's file is refused.
    ASSERT_EQ(m11_sound_reserve(&a.s.slots[0], 7), 1);
    a.s.slots[0].count = 7;
    // Four slots are filled: 3, 5, 6 and 12. One file serves both 5 and 6, and the eleven-second
    // file for slot 0 is refused.
    EXPECT_EQ(M11_Audio_ApplySoundPackDir(&a.s, (pack + "/").c_str()), 4);
    EXPECT_EQ(M11_Audio_SoundPackAvailable(&a.s), 1);
    EXPECT_EQ(a.s.slots[3].count, 2205);
    EXPECT_EQ(a.s.slots[5].count, 6615);  // items shared by 5 and 6
    EXPECT_EQ(a.s.slots[6].count, 6615);
    EXPECT_EQ(a.s.slots[12].count, 8820);
    EXPECT_EQ(a.s.slots[0].count, 7);
    // The count is not reset between calls.
    EXPECT_EQ(M11_Audio_ApplySoundPackDir(&a.s, pack.c_str()), 8);
    EXPECT_EQ(M11_Audio_ApplySoundPackDir(&a.s, ""), 0);
    EXPECT_EQ(M11_Audio_ApplySoundPackDir(nullptr, pack.c_str()), 0);

    char joined[1024];
    ASSERT_EQ(m11_try_sound_pack_name(joined, (pack + "/").c_str(), "03.wav"), 1);
    EXPECT_EQ(std::string(joined), pack + "/03.wav");
    ASSERT_EQ(m11_try_sound_pack_name(joined, pack.c_str(), "03.wav"), 1);
    EXPECT_EQ(std::string(joined), pack + "/03.wav");
    // A joined name is accepted only if the file exists, and 04.wav was not written.
    EXPECT_EQ(m11_try_sound_pack_name(joined, pack.c_str(), "04.wav"), 0);

    // The eleven-second file is too long for a pack but fine as title music.
    EXPECT_EQ(M11_Audio_SetTitleMusicOverrideWav(&a.s, (pack + "/C00_SOUND_METALLIC_THUD.wav").c_str()), 1);
    EXPECT_EQ(a.s.title_music_override.count, 11 * 22050);
}

TEST(M11SoundPack, TheEnvironmentNamesThePackAtStart) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("sound-07.wav"), seconds_of(0.1, 1000)));
    // From here on the test uses only EXPECT, which does not return on failure, so the lines that
    // remove the variables are still reached.
    setenv("GLIMMERAK_SOUND_PACK_DIR", dir.path().c_str(), 1);
    {
        Audio a;
        EXPECT_EQ(a.s.sound_pack_sounds_loaded, 1);
        EXPECT_EQ(a.s.slots[7].count, 2205);
    }
    setenv("GLIMMERAK_AUDIO_DISABLE_SOUND_PACK", "1", 1);
    {
        // The folder variable is still set, so a count of zero shows that the disable switch takes
        // precedence.
        Audio a;
        EXPECT_EQ(a.s.sound_pack_sounds_loaded, 0);
    }
    unsetenv("GLIMMERAK_AUDIO_DISABLE_SOUND_PACK");
    unsetenv("GLIMMERAK_SOUND_PACK_DIR");
}
