#include "zorva_sound.h"

#include <cstring>

int zorva_sound_mix(ZorvaSound *sound, int16_t *out, int count) {
    if (!sound || !out || count <= 0) return 0;
    std::memset(out, 0, sizeof(int16_t) * (size_t)count);
    if (!sound->decoded) return count;
    for (ZorvaSoundVoice &voice : sound->voices) {
        if (!voice.active) continue;
        const int slot = voice.slot;
        const bool playable = slot >= 0 && slot < sound->decoded_record_count &&
                              slot < ZORVA_SOUND_SAMPLE_SLOTS && sound->samples[slot] &&
                              sound->sample_lengths[slot] > 0 && voice.position >= 0 &&
                              voice.position < sound->sample_lengths[slot];
        if (!playable) {
            voice.active = 0;
            --sound->active_voice_count;
            continue;
        }
        const int length = sound->sample_lengths[slot];
        const int n = (length - voice.position) < count ? (length - voice.position) : count;
        const int16_t *src = sound->samples[slot] + voice.position;
        for (int i = 0; i < n; ++i) {
            const int32_t v = (int32_t)out[i] + (int32_t)src[i];
            out[i] = (int16_t)(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
        }
        voice.position += n;
        if (voice.position >= length) {
            voice.active = 0;
            --sound->active_voice_count;
        }
    }
    return count;
}

int zorva_sound_mix_playing(ZorvaSound *sound, int16_t *out, int count) {
    if (!sound || !sound->decoded) return 0;
    bool any_active = false;
    for (const ZorvaSoundVoice &v : sound->voices) any_active = any_active || v.active;
    if (!any_active) return 0;
    return zorva_sound_mix(sound, out, count);
}
