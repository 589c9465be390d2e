/*
 * Plays short sound effects by putting float samples on the state's effects stream. Two sets of
 * buffers feed it: slots, filled from a SND3 file resampled to the output rate, and five
 * synthesised markers that stand in when a slot cannot play. The emit functions pick a buffer,
 * queue it at the effects volume and record the emit in a ring that can be read back by emit
 * number. The state must be initialised before a file is bound or a sound emitted, and the markers
 * have to be built before they can be heard.
 */
#include "shared/audio/audio_sfx_m11.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform_core.h"
#include "shared/formats/v1_graphics_snd3.h"
#include "shared/formats/v1_sound_event_map.h"

namespace {

constexpr int k_zorva_block = 1024;

bool marker_valid(int marker) { return marker >= 1 && marker <= 5; }

// The sum is made in 64 bits and held at INT32_MAX, so a long session cannot wrap the counter
// negative. Only the upper end is held, which is enough because the caller adds positive counts.
void saturating_add(int32_t *counter, int32_t n) {
    const int64_t v = (int64_t)*counter + n;
    *counter = v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

// One marker sound, computed in single precision throughout, the angular
// frequency taken as the float product of 2 pi and the frequency.
struct MarkerRecipe {
    // Length at 22050 samples a second: 2646 samples last 0.12 s.
    int samples;
    float tone_amp, tone_decay, tone_freq;
    // The added part: noise (freq 0) or a second tone, over `added_samples`.
    int added_samples;
    float added_amp, added_decay, added_freq;
};

// Row 0 is a placeholder so that a marker number indexes the table directly. In each row
// `added_samples` must not exceed `samples`, because the added part is summed into a buffer
// reserved for `samples` only.
const MarkerRecipe kMarkers[6] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {2646, 0.5f, 12.0f, 80.0f, 1323, 0.25f, 20.0f, 0.0f},
    {4410, 0.4f, 6.0f, 200.0f, 4410, 0.3f, 6.0f, 150.0f},
    {1764, 0.6f, 18.0f, 400.0f, 882, 0.4f, 25.0f, 0.0f},
    {3307, 0.5f, 8.0f, 100.0f, 2205, 0.3f, 10.0f, 0.0f},
    {5512, 0.35f, 4.0f, 800.0f, 4410, 0.2f, 5.0f, 1200.0f},
};

// Writes the decaying tone first, then builds the added part separately and sums it over the start
// of the tone. The count is set last, so on a failed reserve it is left for the caller to clear.
bool build_marker(const MarkerRecipe &r, M11SoundBuffer *out) {
    if (!m11_sound_reserve(out, r.samples)) return false;
    const float two_pi = 6.2831855f;
    const float w = two_pi * r.tone_freq;
    for (int n = 0; n < r.samples; ++n) {
        const float t = (float)n / 22050.0f;
        out->samples[n] = r.tone_amp * std::exp(-r.tone_decay * t) * std::sin(w * t);
    }
    std::vector<float> added((size_t)r.added_samples, 0.0f);
    if (r.added_freq == 0.0f) {
        // The fixed seed makes the noise the same on every build. Unsigned arithmetic lets the
        // generator wrap without undefined behaviour.
        uint32_t state = 57005u;
        for (int n = 0; n < r.added_samples; ++n) {
            state = state * 1103515245u + 12345u;
            // The upper 16 bits give 0 to 65535, which maps to -1.0 up to just under 1.0; 32768
            // gives 0.
            const float noise = (float)(state >> 16) / 32768.0f - 1.0f;
            const float t = (float)n / 22050.0f;
            added[(size_t)n] = r.added_amp * std::exp(-r.added_decay * t) * noise;
        }
    } else {
        const float w2 = two_pi * r.added_freq;
        for (int n = 0; n < r.added_samples; ++n) {
            const float t = (float)n / 22050.0f;
            added[(size_t)n] = r.added_amp * std::exp(-r.added_decay * t) * std::sin(w2 * t);
        }
    }
    for (int n = 0; n < r.added_samples; ++n) out->samples[n] += added[(size_t)n];
    out->count = r.samples;
    return true;
}

// Empties every slot whatever filled it, so a sound pack has to be applied after the SND3 file is
// bound or its sounds are lost.
void free_slots(M11AudioState *s) {
    for (M11SoundBuffer &b : s->slots) m11_sound_free(&b);
    s->sound_slots_complete = 0;
    s->original_sounds_loaded = 0;
}

// Queues a marker for an emit; the marker counts as emitted even when it has
// no samples or the put fails, as the original host did.
void queue_marker(M11AudioState *s, int marker) {
    const M11SoundBuffer &m = s->markers[marker];
    if (m.count > 0 && s->effects_stream) {
        m11_sdl_queue_samples(s, m.samples, m.count, s->effects_volume);
    }
    // Markers are stored negated to keep them apart from sound indices in the history: marker 3 is
    // recorded as -3, sound 3 as 3.
    m11_audio_count_emit(s, -marker);
}

}  // namespace

namespace {

// One audio host runs at a time; its record of what it played is kept
// here rather than in the state, whose layout the game view embeds.
struct EmitHistory {
    // Used only for comparison with the caller's pointer; the history never reads through it.
    const M11AudioState *state = nullptr;
    int32_t played[M11_AUDIO_EMIT_HISTORY] = {};
};

EmitHistory s_emitted;

}  // namespace

void m11_audio_count_emit(M11AudioState *state, int sound_index) {
    if (!state) return;
    // A different state starts with an empty ring, so it cannot read what another one played.
    if (s_emitted.state != state) s_emitted = EmitHistory{state, {}};
    // Counting in unsigned avoids signed overflow and keeps the ring index from going negative.
    const uint32_t n = (uint32_t)state->emit_count;
    s_emitted.played[n % M11_AUDIO_EMIT_HISTORY] = sound_index;
    state->emit_count = (int32_t)(n + 1);
}

// Emit numbers start at 0, and only the latest M11_AUDIO_EMIT_HISTORY of them can be read, since
// older entries have been overwritten. On a 0 return `played` is left untouched; it may be null
// when only the check is wanted.
int m11_audio_emitted(const M11AudioState *state, int32_t n, int32_t *played) {
    if (!state || state != s_emitted.state || n < 0 || n >= state->emit_count ||
        state->emit_count - n > M11_AUDIO_EMIT_HISTORY) {
        return 0;
    }
    if (played) *played = s_emitted.played[(uint32_t)n % M11_AUDIO_EMIT_HISTORY];
    return 1;
}

// Grows the buffer to at least `n` samples and never shrinks it. `count` is not changed, so
// callers set it once the samples are written. If realloc fails, the old block and its capacity
// remain valid.
int m11_sound_reserve(M11SoundBuffer *buffer, int n) {
    if (!buffer || n < 0) return 0;
    if (buffer->capacity >= n && (buffer->samples || n == 0)) return 1;
    float *grown = static_cast<float *>(std::realloc(buffer->samples, sizeof(float) * (size_t)(n ? n : 1)));
    if (!grown) return 0;
    buffer->samples = grown;
    buffer->capacity = n;
    return 1;
}

void m11_sound_free(M11SoundBuffer *buffer) {
    if (!buffer) return;
    std::free(buffer->samples);
    *buffer = M11SoundBuffer{};
}

void m11_build_marker_sounds(M11AudioState *state) {
    if (!state) return;
    for (int m = 1; m <= 5; ++m) {
        // A marker that could not be built gets count 0, which makes queue_marker skip the put but
        // still count the emit.
        if (!build_marker(kMarkers[m], &state->markers[m])) state->markers[m].count = 0;
    }
}

// The tests run in order, each relying on those before it: 4 is taken by the second line, so `<=
// 6` covers just 5 and 6, and the final return covers 17 to 34. The 0 for an index out of range is
// not a valid marker, so passing it on to an emit plays no marker.
int M11_Audio_FallbackMarkerForSoundIndex(int sound_index) {
    if (sound_index < 0 || sound_index > 34) return 0;
    if (sound_index == 0 || sound_index == 4) return 3;
    if (sound_index <= 3) return 2;
    if (sound_index <= 6) return 5;
    if (sound_index == 7) return 3;
    if (sound_index == 8) return 4;
    if (sound_index <= 13) return 3;
    if (sound_index == 14) return 5;
    if (sound_index == 15) return 3;
    if (sound_index == 16) return 5;
    return 4;
}

int m11_sdl_queue_samples(M11AudioState *state, const float *samples, int count, int volume) {
    if (!state || !samples || count <= 0 || !state->effects_stream) return 0;
    // Silence counts as success: nothing is queued and `queued_samples` stays put, but the caller
    // still records the emit.
    if (volume <= 0) return 1;
    // The stream call takes its length as an int, so a count above 536870911 floats is refused
    // before the multiplication can overflow.
    if ((int64_t)count * (int64_t)sizeof(float) > INT32_MAX) return 0;
    const int bytes = count * (int)sizeof(float);
    int ok;
    if (volume >= 128) {
        ok = PLAT_PutAudioStreamData(state->effects_stream, samples, bytes);
    } else {
        // 128 is full volume, so 64 gives a gain of 0.5. The scaling goes into a temporary copy
        // because the slot or marker must keep its samples for the next emit.
        const float gain = (float)volume / 128.0f;
        float *scaled = static_cast<float *>(std::malloc((size_t)bytes));
        if (!scaled) return 0;
        for (int i = 0; i < count; ++i) scaled[i] = samples[i] * gain;
        ok = PLAT_PutAudioStreamData(state->effects_stream, scaled, bytes);
        std::free(scaled);
    }
    if (!ok) return 0;
    saturating_add(&state->queued_samples, count);
    return 1;
}

// Tries the slot first and falls back to the marker if the slot is empty or the queueing fails. An
// index out of range goes straight to the marker and reports -1 as the last sound. With the output
// not live it returns 0, but the last marker and index are still updated.
int M11_Audio_EmitSoundIndex(M11AudioState *state, int sound_index, int marker) {
    if (!state || !state->initialised) return 0;
    if (sound_index < 0 || sound_index >= M11_AUDIO_SOUND_SLOTS) {
        if (!marker_valid(marker)) return 0;
        state->last_marker = marker;
        state->last_sound_index = -1;
        if (!state->output_live) return 0;
        queue_marker(state, marker);
        return 1;
    }
    state->last_sound_index = sound_index;
    if (marker_valid(marker)) state->last_marker = marker;
    const M11SoundBuffer &slot = state->slots[sound_index];
    if (state->output_live && slot.count > 0 && state->effects_stream &&
        m11_sdl_queue_samples(state, slot.samples, slot.count, state->effects_volume)) {
        m11_audio_count_emit(state, sound_index);
        return 1;
    }
    if (!marker_valid(marker)) return 0;
    state->last_marker = marker;
    state->last_sound_index = -1;
    int result = 0;
    if (state->output_live) {
        queue_marker(state, marker);
        result = 1;
    }
    // The requested index stays the one reported, even though a marker
    // stood in for it.
    state->last_sound_index = sound_index;
    return result;
}

// Unlike M11_Audio_EmitSoundIndex, this has no marker to fall back on: an empty slot gives 0 and
// no emit is counted. `last_marker` is cleared only for an index out of range.
int M11_Audio_EmitSourceSoundIndex(M11AudioState *state, int sound_index) {
    if (!state || !state->initialised) return 0;
    if (sound_index < 0 || sound_index >= M11_AUDIO_SOUND_SLOTS) {
        state->last_marker = 0;
        state->last_sound_index = -1;
        return 0;
    }
    state->last_sound_index = sound_index;
    const M11SoundBuffer &slot = state->slots[sound_index];
    if (state->output_live && slot.count > 0 && state->effects_stream &&
        m11_sdl_queue_samples(state, slot.samples, slot.count, state->effects_volume)) {
        m11_audio_count_emit(state, sound_index);
        return 1;
    }
    return 0;
}

int M11_Audio_EmitMarker(M11AudioState *state, int marker) {
    if (!state || !state->initialised || !marker_valid(marker)) return 0;
    state->last_marker = marker;
    state->last_sound_index = -1;
    if (!state->output_live) return 0;
    queue_marker(state, marker);
    return 1;
}

int M11_Audio_BindOriginalSnd3Path(M11AudioState *state, const char *path) {
    if (!state || !state->initialised) return 0;
    // Checked before the slots are freed, so with the variable set the sounds already loaded stay
    // in place. Its value is not looked at.
    if (PLAT_getenv("GLIMMERAK_AUDIO_DISABLE_ORIGINAL_SND3")) return 0;
    free_slots(state);
    return m11_load_original_snd3_path(state, path);
}

int m11_load_original_snd3_path(M11AudioState *state, const char *path) {
    if (!state || !path || !*path) return 0;
    Tk1Snd3Manifest manifest;
    char error[256];
    // Parsing comes before free_slots, so when this is called directly a bad file leaves the
    // previous sounds alone. A single item that fails later only leaves its own slot empty.
    if (!V1_GraphicsSnd3_ParseManifest(path, &manifest, error, sizeof error)) return 0;
    free_slots(state);
    for (int index = 0; index < M11_AUDIO_SOUND_SLOTS; ++index) {
        const V1SoundEventSnd3Row *row = V1_SoundEventSnd3_Find(index);
        if (!row) continue;
        Tk1Snd3Sound sound;
        if (!V1_GraphicsSnd3_DecodeItem(path, &manifest, row->graphics_item, &sound, error,
                                        sizeof error)) {
            continue;
        }
        const int64_t n = sound.sample_count;
        if (sound.rate != V1_SND3_RATE || !sound.samples || n == 0) {
            V1_GraphicsSnd3_FreeBuffer(&sound);
            continue;
        }
        // Rounds up so the tail of the sound is kept. Were the output rate 22050, 100 source
        // samples would give (2205000 + 5999) / 6000 = 368.
        const int64_t c = (n * M11_AUDIO_RATE + 5999) / 6000;
        M11SoundBuffer &slot = state->slots[index];
        if (c < 1 || c > INT32_MAX || !m11_sound_reserve(&slot, (int)c)) {
            V1_GraphicsSnd3_FreeBuffer(&sound);
            continue;
        }
        for (int64_t j = 0; j < c; ++j) {
            // Position of output sample `j` in the source, used for linear interpolation. At an
            // output rate of 22050, j = 10 falls at about 2.72, so the result lies 72% of the way
            // from sample 2 to sample 3.
            const double x = (double)j * 6000.0 / (double)M11_AUDIO_RATE;
            const int64_t k = (int64_t)std::floor(x);
            const int64_t k0 = k < 0 ? 0 : (k > n - 1 ? n - 1 : k);
            // Past the last source sample the neighbour is the last sample itself, which holds its
            // level instead of reading beyond the data.
            const int64_t k1 = k + 1 > n - 1 ? n - 1 : k + 1;
            // Source samples are unsigned bytes with silence at 128: 0 becomes -1.0 and 255 about
            // 0.992.
            const double s0 = ((double)sound.samples[k0] - 128.0) / 128.0;
            const double s1 = ((double)sound.samples[k1] - 128.0) / 128.0;
            slot.samples[j] = (float)(s0 + (s1 - s0) * (x - (double)k));
        }
        slot.count = (int32_t)c;
        ++state->original_sounds_loaded;
        V1_GraphicsSnd3_FreeBuffer(&sound);
    }
    // A slot with no row or a failed decode keeps this at 0, while one loaded sound is enough for
    // the function to succeed.
    state->sound_slots_complete = state->original_sounds_loaded == M11_AUDIO_SOUND_SLOTS ? 1 : 0;
    return state->original_sounds_loaded > 0 ? 1 : 0;
}

int M11_Audio_OriginalSnd3Available(const M11AudioState *state) {
    return state ? state->sound_slots_complete : 0;
}

// Reports drained when there is no live output, so a caller waiting on it does not wait for sound
// that cannot play.
int M11_Audio_SfxDrained(M11AudioState *state) {
    if (!state || !state->initialised || !state->output_live || !state->effects_stream) return 1;
    PLAT_FlushAudioStream(state->effects_stream);
    return PLAT_GetAudioStreamQueued(state->effects_stream) == 0 &&
                   PLAT_GetAudioStreamAvailable(state->effects_stream) == 0
               ? 1
               : 0;
}

int M11_Audio_MixZorvaSfx(M11AudioState *state, ZorvaSound *sound) {
    const M11AudioTitleOps *ops = m11_audio_title_ops();
    if (!state || !sound || !state->effects_stream || !state->output_live ||
        !ops->zorva_mix_playing) {
        return 0;
    }
    int16_t pcm[k_zorva_block];
    // The return value serves only as a yes or no. The hook must fill the whole block when it
    // returns more than 0, because all 1024 samples are converted and queued.
    if (ops->zorva_mix_playing(sound, pcm, k_zorva_block) <= 0) return 0;
    float block[k_zorva_block];
    for (int i = 0; i < k_zorva_block; ++i) block[i] = (float)pcm[i] / 32768.0f;
    // Title E's voices are mixed at their own level: the effects volume is
    // not applied and the block is not counted, as the original host did.
    return PLAT_PutAudioStreamData(state->effects_stream, block, (int)sizeof block) ? 1 : 0;
}
