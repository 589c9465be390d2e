/*
 * Owns the playback stream for the movie's sound and keeps count of what was queued. It also works
 * with no device: open still succeeds, and queueing, pausing and volume only update the owner's
 * fields. Call open before anything else; after close the other calls return 0 until the owner is
 * opened again.
 */
#include "tk2/intro/tk2_v1_mve_audio.h"

#include <cstring>

#include "shared/audio/glimmerak_audio_device.h"

namespace {

// The null stream is what the other calls test, so after a device failure they carry on with
// bookkeeping alone.
void drop_device(Tk2MveAudioSdlOwner *o) {
    PLAT_DestroyAudioStream(o->stream);
    o->stream = nullptr;
    o->no_device = 1;
}

}  // namespace

// Overwrites the owner without looking at it, so close an open owner first or its stream is lost.
int tk2_v1_mve_audio_sdl_owner_open(Tk2MveAudioSdlOwner *owner) {
    if (!owner) return 0;
    std::memset(owner, 0, sizeof *owner);
    owner->master_volume = 128;
    owner->open = 1;
    owner->no_device = 1;
    if (!Glimmerak_AudioDevice_PreparePlayback()) return 1;
    const PLAT_AudioSpec spec = {PLAT_AUDIO_U8, 2, 22050};
    owner->stream = PLAT_OpenAudioDeviceStream(Glimmerak_AudioDevice_ResolvePlayback(), &spec, nullptr, nullptr);
    if (!owner->stream) return 1;
    if (!PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(owner->stream))) {
        drop_device(owner);
        return 1;
    }
    owner->no_device = 0;
    return 1;
}

int tk2_v1_mve_audio_sdl_owner_queue(Tk2MveAudioSdlOwner *owner, const Tk2MvePcmBlock *block) {
    if (!owner || !owner->open || !block) return 0;
    const Tk2MvePcmBlock &b = *block;
    // The upper limit exists because the byte count is passed on as an int.
    if (!b.ok || !b.samples || b.bytes == 0 || (b.bytes & 1) || b.bytes > 0x7FFFFFFFu ||
        (uint32_t)b.sample_frames != b.bytes / 2 || b.stream != 1) {
        return 0;
    }
    // The first block may carry any number and later ones must follow on. A refused block changes
    // nothing in the owner.
    if (owner->sequence_known && b.sequence != owner->next_sequence) return 0;
    // A failed write drops the device, yet the block is still counted and accepted, so the movie
    // goes on silently.
    if (owner->stream && !PLAT_PutAudioStreamData(owner->stream, b.samples, (int)b.bytes)) drop_device(owner);
    owner->bytes_queued += b.bytes;
    owner->sample_frames_queued += (uint64_t)b.sample_frames;
    ++owner->blocks_queued;
    owner->next_sequence = (int16_t)(b.sequence + 1);
    owner->sequence_known = 1;
    return 1;
}

int tk2_v1_mve_audio_sdl_owner_set_host_paused(Tk2MveAudioSdlOwner *owner, int paused) {
    if (!owner || !owner->open) return 0;
    const uint32_t want = paused ? 1 : 0;
    // A repeated pause must stop here. Otherwise the host's own pause would be recorded as an
    // earlier one, and resume would leave the device paused.
    if (want == owner->host_paused) return 1;
    owner->host_paused = want;
    if (!owner->stream) return 1;
    const PLAT_AudioDeviceID dev = PLAT_GetAudioStreamDevice(owner->stream);
    if (want) {
        // A device someone paused before the host did stays paused on resume.
        owner->paused_before_host = PLAT_AudioDevicePaused(dev) ? 1 : 0;
        if (!owner->paused_before_host) return PLAT_PauseAudioDevice(dev) ? 1 : 0;
        return 1;
    }
    const uint32_t before = owner->paused_before_host;
    owner->paused_before_host = 0;
    if (!before) return PLAT_ResumeAudioDevice(dev) ? 1 : 0;
    return 1;
}

int tk2_v1_mve_audio_sdl_owner_set_master_volume(Tk2MveAudioSdlOwner *owner, int volume) {
    if (!owner || !owner->open) return 0;
    // Clamped to 0 to 128, where 128 is full gain and 64 gives 0.5.
    owner->master_volume = (uint32_t)(volume < 0 ? 0 : volume > 128 ? 128 : volume);
    if (!owner->stream) return 1;
    return PLAT_SetAudioStreamGain(owner->stream, (float)owner->master_volume / 128.0f);
}

void tk2_v1_mve_audio_sdl_owner_close(Tk2MveAudioSdlOwner *owner) {
    if (!owner) return;
    PLAT_DestroyAudioStream(owner->stream);
    std::memset(owner, 0, sizeof *owner);
}
