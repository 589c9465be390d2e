/*
 * Checks the players that turn each edition's sound data into 22,050 Hz samples and queue them on
 * the effects stream. A test passes raw bytes, a rate or timer value and an identity hashed from
 * those bytes; the player checks them, fills its own buffer in M11AudioState, records the call and
 * queues the result. The tests compare that buffer, that record and the queued count. The title A
 * emitters sit one step above: they look an item up in a file image, built here by the helpers,
 * and pass it to the matching player.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "shared/audio/audio_m11.h"
#include "shared/audio/audio_players_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "platform/platform_audio.h"
#include "tk1/startup/swsh_compat.h"
#include "shared/formats/tk1_iigs_doc_mixer.h"

namespace {

// A record on the silent driver with its effects stream held paused, so
// what the players queue can be counted.
struct Audio {
    M11AudioState s;
    Audio() {
        M11_Audio_Init(&s);
        PLAT_PauseAudioDevice(PLAT_GetAudioStreamDevice(s.effects_stream));
    }
    ~Audio() { M11_Audio_Shutdown(&s); }
    // The stream reports bytes and a sample takes 4, so this is a count of samples.
    int on_stream() { return PLAT_GetAudioStreamQueued(s.effects_stream) / 4; }
};

// Values climb from -50 to 49 and start again every 100 samples, so reading from a nearby position
// usually gives a different value.
std::vector<int8_t> ramp(int n) {
    std::vector<int8_t> v((size_t)n);
    for (int i = 0; i < n; ++i) v[(size_t)i] = (int8_t)(i % 100 - 50);
    return v;
}

// Covers the whole vector. A test that plays fewer samples has to hash a shortened copy, or the
// identity will not match.
uint32_t id(const std::vector<int8_t> &v) { return m11_payload_identity(v.data(), v.size()); }

// Builds a file image: a 16-bit item count, two tables of 575 sizes, then the items. The header
// takes 2 + 4 * 575 = 2,302 bytes. The flag sets the byte order of the header alone; the contents
// of an item are the caller's concern.
std::string legacy_file(const std::map<int, std::string> &items, bool big) {
    const int n = 575;
    std::string out((size_t)(2 + 4 * n), '\0');
    auto put = [&](size_t at, uint16_t v) {
        if (big) {
            gktest::put_be16(out, at, v);
        } else {
            gktest::put_le16(out, at, v);
        }
    };
    put(0, n);
    // Both tables get the same size, and items not given keep size 0. Sizes are 16 bits wide, so
    // an item must stay below 65,536 bytes.
    for (auto &[i, b] : items) {
        put(2 + 2 * (size_t)i, (uint16_t)b.size());
        put(2 + 2 * (size_t)n + 2 * (size_t)i, (uint16_t)b.size());
    }
    // The map runs in rising index order, so the items land in the order in which a reader adds up
    // their sizes.
    for (auto &[i, b] : items) out += b;
    return out;
}

// The same layout with 563 entries and a big-endian header, which makes the header 2,254 bytes
// long.
std::string atari_st_file(const std::map<int, std::string> &items) {
    const int n = 563;
    std::string out((size_t)(2 + 4 * n), '\0');
    gktest::put_be16(out, 0, n);
    for (auto &[i, b] : items) {
        gktest::put_be16(out, 2 + 2 * (size_t)i, (uint16_t)b.size());
        gktest::put_be16(out, 2 + 2 * (size_t)n + 2 * (size_t)i, (uint16_t)b.size());
    }
    for (auto &[i, b] : items) out += b;
    return out;
}

// The pointer is valid only while the string lives and stays unchanged, so callers keep the string
// in a variable.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

}  // namespace

TEST(M11Players, PayloadIdentityIsFnv1aWithZeroTakenAsOne) {
    // With no bytes to mix in, the hash is the FNV-1a starting value itself.
    EXPECT_EQ(m11_payload_identity("", 0), 2166136261u);
    EXPECT_EQ(m11_payload_identity("a", 1), 0xE40C292Cu);
}

TEST(M11Players, AmigaSamplesPlayAtTheirPaulaRate) {
    Audio a;
    const std::vector<int8_t> s = ramp(600);
    // Frequency value 112: period 650, 5,507 Hz.
    ASSERT_EQ(M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(&a.s, s.data(), 600, 112, id(s), 64), 1);
    const M11SoundBuffer &b = a.s.players[M11_AUDIO_PLAYER_AMIGA_SAMPLE];
    // 600 * 22,050 / 5,507 = 2,402.4, rounded up to 2,403.
    EXPECT_EQ(b.count, 2403);
    // Output 1,000 reads input 249, the position rounded down with no blending of neighbours. The
    // ramp holds -1 there, so the result is -1/128.
    EXPECT_FLOAT_EQ(b.samples[1000], (float)s[1000 * 5507 / 22050] / 128.0f);
    EXPECT_EQ(a.s.amiga_sample_play.effective_volume, 128);
    EXPECT_EQ(a.s.amiga_sample_play.queued, 1);
    EXPECT_EQ(a.on_stream(), 2403);
    // Source volume 2 of 3 queues at (2 * 128 + 1) / 3.
    ASSERT_EQ(M11_Audio_PlayRqzAmigaRuntimePcmAtSourceVolume(&a.s, s.data(), 600, 112, id(s), 2), 1);
    EXPECT_EQ(a.s.amiga_sample_play.effective_volume, 85);
    // Period mode takes the period itself.
    ASSERT_EQ(M11_Audio_PlayAmigaDmaPcmAtPaulaVolume(&a.s, s.data(), 600, 334, id(s), 64), 1);
    EXPECT_EQ(a.s.amiga_sample_play.frequency_or_period, 334);
    // Period 334 plays at 10,717 Hz, so 600 samples become 1,234.5, rounded up to 1,235. The
    // reference b shows the player's current buffer, so it now holds this later sound.
    EXPECT_EQ(b.count, (600 * 22050 + 10716) / 10717);
}

TEST(M11Players, EveryPlayerRefusesInputOutsideItsTable) {
    Audio a;
    const std::vector<int8_t> s = ramp(600);
    const std::vector<int8_t> swsh = ramp(9078);
    const std::vector<int8_t> title = ramp(12862);
    const uint32_t i600 = id(s);
    struct Case {
        const char *what;
        int result;
        int32_t *played;
    };
    // The calls run while this list is being built, from top to bottom, and the loop below just
    // reads their results. Where a length is shortened the identity is hashed from the shortened
    // data, so that the length is what gets refused. The title sample carries the correct hash of
    // its own bytes and is still refused, because that player accepts known identities alone. The
    // mac sound at 50 Hz would last 12 seconds.
    std::vector<Case> cases = {
        {"amiga length 0", M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(&a.s, s.data(), 0, 112, i600, 64), nullptr},
        {"amiga frequency 0", M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(&a.s, s.data(), 600, 0, i600, 64), nullptr},
        {"amiga frequency 72,801", M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(&a.s, s.data(), 600, 72801, i600, 64), nullptr},
        {"amiga period 65,536", M11_Audio_PlayAmigaDmaPcmAtPaulaVolume(&a.s, s.data(), 600, 65536, i600, 64), nullptr},
        {"amiga volume 65", M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(&a.s, s.data(), 600, 112, i600, 65), nullptr},
        {"amiga source volume 0", M11_Audio_PlayRqzAmigaRuntimePcmAtSourceVolume(&a.s, s.data(), 600, 112, i600, 0), nullptr},
        {"amiga wrong identity", M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(&a.s, s.data(), 600, 112, i600 + 1, 64), nullptr},
        {"amiga identity 0", M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(&a.s, s.data(), 600, 112, 0, 64), nullptr},
        {"amiga too long", M11_Audio_PlayAmigaDmaPcmAtPaulaVolume(&a.s, s.data(), 600, 65535, i600, 64), nullptr},
        {"pc at 1 Hz", M11_Audio_PlayRqzPc34RuntimePcm(&a.s, s.data(), 100, 1193180, id(std::vector<int8_t>(s.begin(), s.begin() + 100))), nullptr},
        {"pc divisor 0", M11_Audio_PlayRqzPc34RuntimePcm(&a.s, s.data(), 600, 0, i600), nullptr},
        {"pc volume 4", M11_Audio_PlayRqzPc34RuntimePcmAtSourceVolume(&a.s, s.data(), 600, 100, i600, 4), nullptr},
        {"fm towns volume 0", M11_Audio_PlayRqzFmtownsRuntimePcm(&a.s, s.data(), 600, 0, i600), nullptr},
        {"fm towns volume 128", M11_Audio_PlayRqzFmtownsRuntimePcm(&a.s, s.data(), 600, 128, i600), nullptr},
        {"animation rate", M11_Audio_PlayRqzFmtownsAnmPcm(&a.s, s.data(), 600, 5501, 100, i600), nullptr},
        {"animation volume", M11_Audio_PlayRqzFmtownsAnmPcm(&a.s, s.data(), 600, 5500, 99, i600), nullptr},
        {"swoosh length", M11_Audio_PlayRqzSwshPcm(&a.s, swsh.data(), 9077, 334, id(std::vector<int8_t>(swsh.begin(), swsh.end() - 1))), nullptr},
        {"swoosh parameter", M11_Audio_PlayRqzSwshPcm(&a.s, swsh.data(), 9078, 335, id(swsh)), nullptr},
        {"title sample of unknown identity", M11_Audio_PlayTk2FmtownsTitlePcm(&a.s, title.data(), 12862, 5500, id(title)), nullptr},
        {"mac rate", M11_Audio_PlayTk2MacSndPcm(&a.s, s.data(), 600, 200001, 5, i600), nullptr},
        {"mac resource", M11_Audio_PlayTk2MacSndPcm(&a.s, s.data(), 600, 22050, -1, i600), nullptr},
        {"mac too long", M11_Audio_PlayTk2MacSndPcm(&a.s, s.data(), 600, 50, 5, i600), nullptr},
    };
    for (const Case &c : cases) EXPECT_EQ(c.result, 0) << c.what;
    // Counted after all the calls, so it shows that none of them put samples on the stream.
    EXPECT_EQ(a.on_stream(), 0);
    // A refusal clears what the player played before.
    ASSERT_EQ(M11_Audio_PlayRqzSwshPcm(&a.s, swsh.data(), 9078, 334, id(swsh)), 1);
    // 9,078 samples becoming 37,360 means about 5,358 Hz, half the rate that 334 gives as a period
    // in the Amiga player.
    EXPECT_EQ(a.s.players[M11_AUDIO_PLAYER_RQZ_SWSH_SAMPLE].count, 37360);
    // Nothing is played here, yet both the record and the buffer of the earlier swoosh are
    // emptied.
    EXPECT_EQ(M11_Audio_PlayRqzSwshPcm(&a.s, swsh.data(), 9000, 334, id(swsh)), 0);
    EXPECT_EQ(a.s.rqz_swsh_sample_play.played, 0);
    EXPECT_EQ(a.s.players[M11_AUDIO_PLAYER_RQZ_SWSH_SAMPLE].count, 0);
}

TEST(M11Players, QueueVolumesFollowEachEditionsScale) {
    Audio a;
    const std::vector<int8_t> s = ramp(600);
    // Volumes 1 to 127 are scaled to 128 and rounded to the nearest: 64 * 128 / 127 = 64.5 becomes
    // 65. The effects volume then scales the result, so full volume at effects 64 gives 64.
    struct Case {
        int volume;
        int effects;
        int expect;
    } cases[] = {{127, 128, 128}, {1, 128, 1}, {64, 128, 65}, {127, 64, 64}};
    for (const Case &c : cases) {
        ASSERT_EQ(M11_Audio_SetVolumes(&a.s, 128, c.effects, 128, c.effects), 1);
        ASSERT_EQ(M11_Audio_PlayRqzFmtownsRuntimePcm(&a.s, s.data(), 600, c.volume, id(s)), 1);
        EXPECT_EQ(a.s.fmtowns_sample_play.effective_volume, c.expect) << c.volume << " " << c.effects;
    }
    EXPECT_EQ(a.s.players[M11_AUDIO_PLAYER_FMTOWNS_SAMPLE].count, (600 * 22050 + 5499) / 5500);
    ASSERT_EQ(M11_Audio_PlayRqzFmtownsAnmPcm(&a.s, s.data(), 600, 5500, 100, id(s)), 1);
    ASSERT_EQ(M11_Audio_PlayRqzFmtownsAnmPcm(&a.s, s.data(), 600, 5500, 100, id(s)), 1);
    // Each accepted call adds to the count, even when the same sample is repeated.
    EXPECT_EQ(a.s.fmtowns_anm_sample_play.plays, 2);
    ASSERT_EQ(M11_Audio_PlayTk2MacSndPcm(&a.s, s.data(), 600, 44100, 128, id(s)), 1);
    EXPECT_EQ(a.s.players[M11_AUDIO_PLAYER_TK2_MAC_SOUND].count, 300);
    // The 128 in this call is the resource number and is kept as given; it is not a volume.
    EXPECT_EQ(a.s.tk2_mac_sound_play.resource_id, 128);
}

TEST(M11Players, WithoutOutputPlayersStillConvertAndRecord) {
    setenv("GLIMMERAK_AUDIO_ENABLE_SDL", "0", 1);
    // Set up by hand instead of through Audio, whose constructor also pauses the effects device.
    // The checks are all EXPECTs, so the test reaches the shutdown at its end even when one fails.
    M11AudioState s;
    M11_Audio_Init(&s);
    unsetenv("GLIMMERAK_AUDIO_ENABLE_SDL");
    const std::vector<int8_t> v = ramp(600);
    EXPECT_EQ(M11_Audio_PlayRqzPc34RuntimePcm(&s, v.data(), 600, 200, id(v)), 1);
    EXPECT_EQ(s.pc_sample_play.played, 1);
    EXPECT_EQ(s.pc_sample_play.queued, 0);
    // Divisor 200 gives 1,193,180 / 200 = 5,965 Hz in whole numbers, and 600 samples become 2,218.
    EXPECT_EQ(s.players[M11_AUDIO_PLAYER_PC_SAMPLE].count, (600 * 22050 + 5964) / 5965);
    M11_Audio_Shutdown(&s);
}

TEST(M11Players, TheSoundChipPlayerCutsOffQueuedEffects) {
    Audio a;
    ASSERT_EQ(M11_Audio_EmitMarker(&a.s, 5), 1);
    // The marker queues a quarter of a second, 22,050 / 4 rounded down. It has to be on the stream
    // first, so that the count of 33 further down shows it was dropped and not added to.
    ASSERT_EQ(a.on_stream(), 5512);
    // Eight samples of value 15: a code 15, then a run of code 0 and 7.
    const std::string item = gktest::snd8_item(8, {15, 0, 7, 0});
    const uint8_t *b = bytes(item);
    const uint32_t identity = m11_payload_identity(b, item.size());
    ASSERT_EQ(M11_Audio_PlayRqzAtariStPsg(&a.s, b, (int)item.size(), 112, identity), 1);
    const M11SoundBuffer &out = a.s.players[M11_AUDIO_PLAYER_ATARI_ST_PSG];
    EXPECT_EQ(out.count, 33);  // 8 samples at 5,485 Hz
    // Value 15 reaches level 42 on a scale of 0 to 45, which is mapped to -1 to 1 and gives about
    // 0.87. The quiet form below reaches 21, half of that, and gives about -0.07.
    EXPECT_FLOAT_EQ(out.samples[0], 42.0f / 45.0f * 2.0f - 1.0f);
    EXPECT_EQ(a.on_stream(), 33);
    EXPECT_EQ(a.s.atari_st_psg_play.queued, 1);
    ASSERT_EQ(M11_Audio_PlayRqzAtariStPsgAtSourceVolume(&a.s, b, (int)item.size(), 112, identity, 0), 1);
    EXPECT_FLOAT_EQ(out.samples[0], 21.0f / 45.0f * 2.0f - 1.0f);
    // The case of length 2 carries the matching hash of those two bytes, so its length is what
    // gets refused. Timer 614,401 lies just above the 614,400 that is divided by the timer to get
    // the rate, so the whole-number rate would be 0.
    struct Bad {
        const char *what;
        int length, timer, loud;
        uint32_t identity;
    } bad[] = {
        {"timer 10", (int)item.size(), 10, 1, identity},
        {"timer above 614,400", (int)item.size(), 614401, 1, identity},
        {"loud 2", (int)item.size(), 112, 2, identity},
        {"length 2", 2, 112, 1, m11_payload_identity(b, 2)},
        {"identity 0", (int)item.size(), 112, 1, 0},
    };
    for (const Bad &c : bad) {
        EXPECT_EQ(M11_Audio_PlayRqzAtariStPsgAtSourceVolume(&a.s, b, c.length, c.timer, c.identity, c.loud), 0)
            << c.what;
        EXPECT_EQ(a.s.atari_st_psg_play.played, 0);
        EXPECT_EQ(out.count, 0);
    }
    // A sample count the codes cannot fill.
    const std::string short_item = gktest::snd8_item(50, {3});
    EXPECT_EQ(M11_Audio_PlayRqzAtariStPsg(&a.s, bytes(short_item), (int)short_item.size(), 112,
                                          m11_payload_identity(short_item.data(), short_item.size())),
              0);
}

TEST(M11Players, TheSwooshProgramRendersTwentyTicks) {
    Audio a;
    size_t size = 0;
    const uint8_t *program = SWSH_Compat_GetPc34DosoundProgram(&size);
    ASSERT_EQ(M11_Audio_PlayTk1SwshDosoundProgram(&a.s, program, (int)size, 20), 1);
    const M11SoundBuffer &out = a.s.players[M11_AUDIO_PLAYER_TK1_SWSH_PROGRAM];
    // One tick is 441 samples, a fiftieth of a second, so 20 ticks give 8,820.
    EXPECT_EQ(out.count, 20 * 441);
    EXPECT_EQ(a.s.tk1_swsh_program_play.register_writes, 17);
    EXPECT_EQ(a.s.tk1_swsh_program_play.wait_ticks, 20);
    EXPECT_EQ(a.s.tk1_swsh_program_play.queued, 1);
    // Channels A and B at the envelope's full level, the noise setting the
    // sign.
    EXPECT_NEAR(std::fabs(out.samples[0]), 0.36f, 1e-6);
    // ASSERT ends the test at the first sample out of range instead of reporting up to 8,820
    // failures.
    for (int i = 0; i < out.count; ++i) ASSERT_LE(std::fabs(out.samples[i]), 0.36f + 1e-6f);
    bool both_signs[2] = {false, false};
    // The comparison is used as the index: samples above 0 mark entry 1, the others entry 0.
    for (int i = 0; i < out.count; ++i) both_signs[out.samples[i] > 0] = true;
    EXPECT_TRUE(both_signs[0] && both_signs[1]);

    // The tick count must be exactly 20, and the refusal empties the buffer that the accepted call
    // filled.
    EXPECT_EQ(M11_Audio_PlayTk1SwshDosoundProgram(&a.s, program, (int)size, 19), 0);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(a.s.tk1_swsh_program_play.played, 0);
    std::vector<uint8_t> changed(program, program + size);
    // Size and tick count still fit, so the refusal shows that the contents of the program are
    // compared too.
    changed[13] = 1;
    EXPECT_EQ(M11_Audio_PlayTk1SwshDosoundProgram(&a.s, changed.data(), (int)size, 20), 0);
}

TEST(M11Players, TitleAEmittersFetchTheirEditionsItems) {
    Audio a;
    // Atari ST: sound 0 is item 533, sound 3 item 535 (played at timer 145).
    const std::string sound = gktest::snd8_item(8, {9, 0, 7, 0});
    const std::string atari = atari_st_file({{533, sound}, {535, sound}});
    EXPECT_EQ(M11_Audio_Tk1AtariSoundIndex(17), -1);
    EXPECT_EQ(M11_Audio_Tk1AtariSoundIndex(23), 3);
    // Sound 17 has no index, as the -1 above shows, so nothing is looked up or queued.
    EXPECT_EQ(M11_Audio_EmitTk1AtariSoundResident(&a.s, bytes(atari), atari.size(), 17, 2), 0);
    EXPECT_EQ(a.on_stream(), 0);
    ASSERT_EQ(M11_Audio_EmitTk1AtariSoundResident(&a.s, bytes(atari), atari.size(), 0, 2), 1);
    EXPECT_EQ(a.s.last_sound_index, 0);
    EXPECT_EQ(a.s.atari_st_psg_play.timer_value, 112);
    // Volume 2 selects the loud form and volume 1, further down, the quiet one.
    EXPECT_EQ(a.s.atari_st_psg_play.loud, 1);
    ASSERT_EQ(M11_Audio_EmitTk1AtariSoundResident(&a.s, bytes(atari), atari.size(), 3, 1), 1);
    EXPECT_EQ(a.s.atari_st_psg_play.timer_value, 145);
    EXPECT_EQ(a.s.atari_st_psg_play.loud, 0);
    // Items 533 and 535 are the only ones with data in this file.
    EXPECT_EQ(M11_Audio_EmitTk1AtariSoundResident(&a.s, bytes(atari), atari.size(), 4, 1), 0);

    // Amiga: item 533 for sound 0, its samples after a 2-byte header.
    std::string amiga_item = "hd" + std::string(600, '\x10');
    const std::string amiga = legacy_file({{533, amiga_item}}, true);
    ASSERT_EQ(M11_Audio_EmitTk1AmigaSound(&a.s, bytes(amiga), amiga.size(), 0), 1);
    // The item is 602 bytes long; the 2-byte header is not counted or played.
    EXPECT_EQ(a.s.amiga_sample_play.length, 600);
    EXPECT_EQ(a.s.amiga_sample_play.frequency_or_period, 112);
    EXPECT_EQ(a.s.amiga_sample_play.effective_volume, 128);
    EXPECT_EQ(M11_Audio_EmitTk1AmigaSound(&a.s, bytes(amiga), amiga.size(), 1), 0);

    // FM Towns: unsigned samples with a big-endian count, little-endian file.
    std::string towns_item(2, '\0');
    gktest::put_be16(towns_item, 0, 4);
    // The length is given because the last sample is a zero byte, which would otherwise end the
    // string early.
    towns_item += std::string("\x80\x81\x7F\x00", 4);
    const std::string towns = legacy_file({{533, towns_item}}, false);
    ASSERT_EQ(M11_Audio_EmitTk1FmtownsSound(&a.s, bytes(towns), towns.size(), 0, 127), 1);
    EXPECT_EQ(a.s.fmtowns_sample_play.length, 4);
    const M11SoundBuffer &b = a.s.players[M11_AUDIO_PLAYER_FMTOWNS_SAMPLE];
    // Unsigned samples are centred on 0x80: the first, 0x80, becomes 0, and the last, 0x00,
    // becomes -128, which is -1.0.
    EXPECT_FLOAT_EQ(b.samples[0], 0.0f);
    // Four samples at 5,500 Hz become 17. Output 16 reads position 16 * 5,500 / 22,050 = 3.99,
    // rounded down to the last input sample.
    EXPECT_FLOAT_EQ(b.samples[b.count - 1], -128.0f / 128.0f);
    EXPECT_EQ(M11_Audio_EmitTk1FmtownsSound(&a.s, bytes(towns), towns.size(), 0, 0), 0);
    EXPECT_EQ(M11_Audio_EmitTk1FmtownsSound(&a.s, bytes(towns), towns.size(), 17, 64), 0);
}

TEST(M11Players, TheAppleIigsMixerIsNotAvailableYet) {
    M11AudioState s;
    const uint8_t image[4] = {};
    EXPECT_EQ(M11_Audio_InitTk1Iigs(&s, image, 4, image, 4), 0);
    EXPECT_EQ(s.initialised, 0);
    EXPECT_EQ(M11_Audio_PlayTk1IigsSound(&s, 1, 15, 15, 15), 0);
    Tk1IigsDocSnapshot snap;
    // Set to a value other than 0 first, so the check below shows that a failed call clears the
    // snapshot.
    snap.chip_steps = 7;
    EXPECT_EQ(M11_Audio_GetTk1IigsSnapshot(&s, &snap), 0);
    EXPECT_EQ(snap.chip_steps, 0u);
    // The record was never opened by M11_Audio_Init, so shutdown has to cope with one whose
    // initialised field is 0.
    M11_Audio_Shutdown(&s);
}
