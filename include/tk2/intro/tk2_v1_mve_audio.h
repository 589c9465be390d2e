// The intro movie's audio on a platform stream without a callback: the main
// thread pushes each PCM block (unsigned 8-bit stereo, 22,050 Hz) and the
// platform's audio thread drains it. Without a device the movie runs silent
// and every block still counts as queued.
#pragma once
#include <cstdint>

#include "platform/platform_audio.h"
#include "tk2/intro/tk2_v1_mve.h"

struct Tk2MveAudioSdlOwner {
    PLAT_AudioStream *stream;  // none when there is no device
    uint64_t bytes_queued;
    uint64_t sample_frames_queued;
    int32_t blocks_queued;
    int16_t next_sequence;
    int32_t sequence_known;
    uint32_t open;
    int32_t no_device;
    uint32_t master_volume;  // 0-128
    uint32_t host_paused;
    uint32_t paused_before_host;
};

int tk2_v1_mve_audio_sdl_owner_open(Tk2MveAudioSdlOwner *owner);
int tk2_v1_mve_audio_sdl_owner_queue(Tk2MveAudioSdlOwner *owner, const Tk2MvePcmBlock *block);
int tk2_v1_mve_audio_sdl_owner_set_host_paused(Tk2MveAudioSdlOwner *owner, int paused);
int tk2_v1_mve_audio_sdl_owner_set_master_volume(Tk2MveAudioSdlOwner *owner, int volume);
void tk2_v1_mve_audio_sdl_owner_close(Tk2MveAudioSdlOwner *owner);
