// Title C's FM Towns title sample reaches the audio state's player only with
// the identity taken from a verified TITLE stream.
#include <gtest/gtest.h>

#include <vector>

#include "shared/audio/audio_m11.h"
#include "shared/audio/audio_players_m11.h"
#include "platform/platform_audio.h"
#include "support/tk2_anim_stream_writer.h"
#include "tk2/intro/tk2_v1_fmtowns_anim.h"
#include "tk2/sound/tk2_v1_sound.h"

// Derives the title sound's identity from a generated TITLE stream, hands it to an audio state and
// checks which buffers the player then accepts. The last argument of the identity call gates the
// result: with 0 the same stream gives 0, with 1 it gives a nonzero identity, and an END stream
// gives 0 even with 1. The play call depends on the identity being set first, and the play count
// shows that refused calls leave no trace.
TEST(Tk2TitleSample, PlaysOnlyTheVerifiedStreamsSound) {
    const std::vector<uint8_t> stream = gktest::anim_title_stream();
    EXPECT_EQ(tk2_v1_sound_fmtowns_title_identity(stream.data(), stream.size(), 0), 0u);
    const uint32_t known = tk2_v1_sound_fmtowns_title_identity(stream.data(), stream.size(), 1);
    ASSERT_NE(known, 0u);
    const std::vector<uint8_t> end = gktest::anim_end_stream();
    EXPECT_EQ(tk2_v1_sound_fmtowns_title_identity(end.data(), end.size(), 1), 0u);

    Tk2FmtownsTitleSound s;
    ASSERT_EQ(tk2_v1_fmtowns_anim_stream_decode_title_sound(stream.data(), stream.size(), &s), 1);
    std::vector<int8_t> samples(s.samples, s.samples + s.sample_count);

    M11AudioState a;
    M11_Audio_Init(&a);
    PLAT_PauseAudioDevice(PLAT_GetAudioStreamDevice(a.effects_stream));
    const uint32_t id = m11_payload_identity(samples.data(), samples.size());
    // No identity passed yet: refused, as before.
    EXPECT_EQ(M11_Audio_PlayTk2FmtownsTitlePcm(&a, samples.data(), (int)samples.size(), 5500, id), 0);
    M11_Audio_SetTk2FmtownsTitleIdentity(&a, known);
    EXPECT_EQ(M11_Audio_PlayTk2FmtownsTitlePcm(&a, samples.data(), (int)samples.size(), 5500, id), 1);
    EXPECT_EQ(a.tk2_fmtowns_title_play.plays, 1);

    std::vector<int8_t> changed = samples;
    // One step in one sample is enough to change the bytes; a value of 127 would wrap to -128,
    // which still differs.
    changed[100] = (int8_t)(changed[100] + 1);
    const uint32_t changed_id = m11_payload_identity(changed.data(), changed.size());
    EXPECT_EQ(M11_Audio_PlayTk2FmtownsTitlePcm(&a, changed.data(), (int)changed.size(), 5500,
                                               changed_id), 0);
    // Passing the known identity with altered bytes is refused too, so a caller's claim does not
    // stand in for the data.
    EXPECT_EQ(M11_Audio_PlayTk2FmtownsTitlePcm(&a, changed.data(), (int)changed.size(), 5500, known), 0);
    EXPECT_EQ(a.tk2_fmtowns_title_play.plays, 1);
    M11_Audio_Shutdown(&a);
}
