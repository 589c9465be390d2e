/*
 * Plays 8-bit sound effects from the bound archive through a table of backend functions, and
 * supplies a backend that mixes them into a platform audio stream. A play call decodes the entry,
 * reclaims finished voices, takes a free one and hands the samples to the backend, whose stream
 * callback mixes them. Player and mixer keep separate voice tables under the same numbers: the
 * player owns the buffers and the mixer borrows them, so the mixer has to let go before a buffer
 * is freed. Archive and backend must be bound before a play can succeed. Further functions serve a
 * separate sound queue.
 */
#include "tk2/sound/tk2_v1_sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/audio/audio_players_m11.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/audio/glimmerak_audio_device.h"
#include "platform/platform_core.h"
#include "tk2/intro/tk2_v1_fmtowns_anim.h"
#include "tk2/data/tk2_v1_gdat_select.h"

namespace {

// samples comes from malloc and is owned here; it may be freed only once the mixer voice of the
// same number has stopped reading it.
struct PlayerVoice {
    int32_t in_use;
    uint8_t *samples;
    uint32_t count;
    uint16_t item;
};

const Tk2GdatLoader *g_tk2_sound_gdat_loader = nullptr;
int g_tk2_sound_gdat_verified = 0;
const Tk2SoundBackend *g_tk2_sound_backend = nullptr;
// A backend that fails to open is not tried again on each sound; binding a backend, or closing it
// in tk2_v1_sound_stop_all_voices, permits another try.
int g_tk2_sound_backend_open_attempted = 0;
PlayerVoice g_tk2_sound_voices[TK2_SOUND_VOICES];

// The stream callback reads and advances these, so while the stream exists other code changes them
// only under its lock. samples is borrowed from the player voice.
struct MixerVoice {
    const uint8_t *samples;
    uint32_t count;
    uint32_t position;
    uint8_t gain;
    uint8_t active;
};

PLAT_AudioStream *g_tk2_sdl_stream = nullptr;
uint8_t g_tk2_sdl_ready = 0;
uint8_t g_tk2_sdl_host_paused = 0;
uint8_t g_tk2_sdl_paused_before_host = 0;
// Kept when the stream closes, so that the next open applies the last volumes set.
float g_tk2_sdl_host_gain = 1.0f;
uint64_t g_tk2_sdl_mixed_frames = 0;
uint64_t g_tk2_sdl_non_silent_frames = 0;
uint32_t g_tk2_sdl_started_voices = 0;
MixerVoice g_tk2_sdl_voices[TK2_SOUND_VOICES];

bool archive_bound() { return g_tk2_sound_gdat_loader && g_tk2_sound_gdat_verified; }

void release_voice(int v) {
    std::free(g_tk2_sound_voices[v].samples);
    std::memset(&g_tk2_sound_voices[v], 0, sizeof g_tk2_sound_voices[v]);
}

void release_all_voices() {
    for (int v = 0; v < TK2_SOUND_VOICES; v++) release_voice(v);
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The first sound entry in index order whose raw item is `item`.
bool find_raw_item(int item, Tk2GdatEntryDescriptor *out) {
    if (!archive_bound() || item < 0 || item > 0xFFFF) return false;
    Tk2GdatCursor c{0, 0, TK2_GDAT_CATEGORY_LIMIT - 1, -1, 2, -1};
    Tk2GdatEntryDescriptor d;
    while (tk2_v1_query_next_gdat_entry(g_tk2_sound_gdat_loader, &c, &d)) {
        if (d.has_data && d.entry_number == (uint16_t)item) {
            *out = d;
            return true;
        }
    }
    return false;
}

void clear_mixer() {
    std::memset(g_tk2_sdl_voices, 0, sizeof g_tk2_sdl_voices);
}

// Returns 0 so that tk2_v1_sdl_backend_open can pass it straight on; destroy is for failures after
// the stream was opened.
int open_failure(const char *what, bool destroy) {
    std::fprintf(stderr, "glimmerak: TK2 SDL %s: %s\n", what, PLAT_GetError());
    if (destroy) {
        PLAT_DestroyAudioStream(g_tk2_sdl_stream);
        g_tk2_sdl_stream = nullptr;
    }
    return 0;
}

}  // namespace

void tk2_v1_sound_bind_gdat_loader(const Tk2GdatLoader *loader, int verified) {
    // An unverified loader counts as none: both values are cleared and archive_bound turns false.
    if (loader && verified) {
        g_tk2_sound_gdat_loader = loader;
        g_tk2_sound_gdat_verified = 1;
    } else {
        g_tk2_sound_gdat_loader = nullptr;
        g_tk2_sound_gdat_verified = 0;
    }
}

void tk2_v1_sound_bind_playback_backend(const Tk2SoundBackend *backend) {
    const Tk2SoundBackend *old = g_tk2_sound_backend;
    if (old) {
        // The mixer may still read the voices' samples: silence it under
        // its lock before anything is freed, and when that cannot be done
        // close the device so nothing reads them any more.
        const bool silenced = old->stop_all && old->stop_all(old->user_data);
        if ((old != backend || !silenced) && old->close) old->close(old->user_data);
    }
    release_all_voices();
    g_tk2_sound_backend = backend;
    g_tk2_sound_backend_open_attempted = 0;
}

int tk2_v1_sound_playback_backend_bound() { return g_tk2_sound_backend ? 1 : 0; }

int tk2_v1_sound_loudness(int volume, int dx, int dy) {
    const int v = clamp(volume, 0, 255);
    // The 8 keeps the divisor above zero and sets the peak: volume 255 at distance 0 gives 65,280
    // / 8 / 32 = 255, while dx 3 and dy 4 give 65,280 / 33 / 32 = 61.
    const int d = dx * dx + dy * dy + 8;
    const int loud = (v * 256 / d) / 32;
    return loud > 255 ? 255 : loud;
}

uint32_t tk2_v1_sound_gdat_pcm_sample_count(int category, int index, int sub) {
    if (!archive_bound()) return 0;
    Tk2GdatSoundEntryReceipt e;
    if (!tk2_v1_gdat_sound_entry_receipt(g_tk2_sound_gdat_loader, category, index, sub, 0, 0, &e))
        return 0;
    return e.payload_size;
}

// Fills receipt on failure too. With a null buffer it only measures and checks the sound, which is
// how the play call learns the size to allocate.
int tk2_v1_sound_decode_gdat_pcm(int category, int index, int sub, uint8_t *buffer,
                                 uint32_t capacity, Tk2SoundPcmReceipt *receipt) {
    Tk2SoundPcmReceipt r;
    std::memset(&r, 0, sizeof r);
    r.category = (uint8_t)category;
    r.index = (uint8_t)index;
    r.sub = (uint8_t)sub;
    int result = 0;
    Tk2GdatSoundEntryReceipt e;
    if (!archive_bound()) {
        r.archive_not_bound = 1;
    } else if (!tk2_v1_gdat_sound_entry_receipt(g_tk2_sound_gdat_loader, category, index, sub, 0,
                                                0, &e)) {
        r.missing = 1;
    } else {
        r.item = e.entry_number;
        r.sample_count = e.payload_size;
        r.sample_rate = TK2_SOUND_RATE;
        uint64_t raw_size = 0;
        const uint8_t *raw = tk2_v1_load_gdat_raw_data(g_tk2_sound_gdat_loader, e.entry_number,
                                                       &raw_size);
        // sample_count is set by now, so the caller can see what capacity was needed.
        if (buffer && capacity < e.payload_size) {
            r.buffer_too_small = 1;
        } else if (!raw || raw_size < e.entry_size || raw_size <= 2) {
            r.missing = 1;
        } else {
            uint32_t h = 2166136261u;
            for (uint32_t i = 0; i < e.payload_size; i++) {
                // The samples start after two leading bytes. Flipping the top bit turns signed
                // samples into unsigned ones: 0 becomes 128, the silent level that the mixer
                // subtracts again.
                const uint8_t s = (uint8_t)(raw[2 + i] ^ 0x80);
                if (buffer) buffer[i] = s;
                // The hash covers the converted samples and is built without a buffer as well, so
                // both uses give the same value.
                h = gk_fnv1a32_word(h, s);
            }
            r.check = h;
            r.decoded = 1;
            result = 1;
        }
    }
    if (receipt) *receipt = r;
    return result;
}

// Returns 1 only once the backend has taken the sound; otherwise 0, with a flag in receipt showing
// which step stopped it.
int tk2_v1_sound_play_gdat_entry_positional(int category, int index, int sub, int volume, int dx,
                                            int dy, Tk2SoundPlayReceipt *receipt) {
    Tk2SoundPlayReceipt r;
    std::memset(&r, 0, sizeof r);
    r.attempted = 1;
    r.category = (uint8_t)category;
    r.index = (uint8_t)index;
    r.sub = (uint8_t)sub;
    volume = clamp(volume, 0, 255);
    // This range bounds the squares in tk2_v1_sound_loudness: the largest divisor is 2 * 16,384 +
    // 8 = 32,776.
    dx = clamp(dx, -128, 127);
    dy = clamp(dy, -128, 127);
    r.volume = (uint8_t)volume;
    int result = 0;
    const Tk2SoundBackend *b = g_tk2_sound_backend;
    auto ready = [b]() { return b->is_ready && b->is_ready(b->user_data); };
    Tk2SoundPcmReceipt pcm;
    if (!archive_bound()) {
        r.archive_not_bound = 1;
    } else if (!b) {
        r.no_backend = 1;
    } else {
        bool is_ready = ready();
        // The device is opened by the first sound that needs it. is_ready is then asked again, as
        // a successful open alone does not settle it.
        if (!is_ready && !g_tk2_sound_backend_open_attempted) {
            g_tk2_sound_backend_open_attempted = 1;
            if (b->open && b->open(b->user_data)) is_ready = ready();
        }
        if (!is_ready) {
            r.backend_not_ready = 1;
        } else if (!tk2_v1_sound_decode_gdat_pcm(category, index, sub, nullptr, 0, &pcm) ||
                   pcm.sample_count == 0) {
            r.no_samples = 1;
        } else {
            // Finished voices are reclaimed here and not by the mixer, which does not own the
            // buffers; a finished buffer therefore stays allocated until a later play or a release
            // of all voices.
            for (int v = 0; v < TK2_SOUND_VOICES; v++) {
                if (g_tk2_sound_voices[v].in_use &&
                    !(b->voice_active && b->voice_active(b->user_data, v)))
                    release_voice(v);
            }
            int voice = -1;
            for (int v = 0; v < TK2_SOUND_VOICES && voice < 0; v++)
                if (!g_tk2_sound_voices[v].in_use) voice = v;
            // A sound that finds all voices busy is dropped; no playing voice is cut off for it.
            if (voice < 0) {
                r.no_free_voice = 1;
                r.item = pcm.item;
                r.sample_count = pcm.sample_count;
            } else {
                uint8_t *samples = (uint8_t *)std::malloc(pcm.sample_count);
                if (!samples || !tk2_v1_sound_decode_gdat_pcm(category, index, sub, samples,
                                                              pcm.sample_count, nullptr)) {
                    std::free(samples);
                    r.no_samples = 1;
                } else {
                    const uint8_t gain = (uint8_t)tk2_v1_sound_loudness(volume, dx, dy);
                    r.gain = gain;
                    r.item = pcm.item;
                    r.sample_count = pcm.sample_count;
                    if (b->start_voice &&
                        b->start_voice(b->user_data, voice, samples, pcm.sample_count, gain)) {
                        // Only now does the voice take over the buffer. If the start fails, the
                        // branch below frees the buffer and the voice stays unused.
                        PlayerVoice &pv = g_tk2_sound_voices[voice];
                        pv.in_use = 1;
                        pv.samples = samples;
                        pv.count = pcm.sample_count;
                        pv.item = pcm.item;
                        r.voice = (uint8_t)voice;
                        r.started = 1;
                        result = 1;
                    } else {
                        std::free(samples);
                        r.backend_not_ready = 1;
                    }
                }
            }
        }
    }
    if (receipt) *receipt = r;
    return result;
}

int tk2_v1_sound_play_gdat_entry(int category, int index, int sub, int volume,
                                 Tk2SoundPlayReceipt *receipt) {
    return tk2_v1_sound_play_gdat_entry_positional(category, index, sub, volume, 0, 0, receipt);
}

int tk2_v1_sound_play_raw_positional(int item, int volume, int dx, int dy,
                                     Tk2SoundPlayReceipt *receipt) {
    Tk2GdatEntryDescriptor d;
    if (!find_raw_item(item, &d)) {
        if (receipt) {
            std::memset(receipt, 0, sizeof *receipt);
            receipt->attempted = 1;
            receipt->no_samples = 1;
            receipt->item = (uint16_t)item;
        }
        return 0;
    }
    return tk2_v1_sound_play_gdat_entry_positional(d.category, d.index, d.sub, volume, dx, dy,
                                                   receipt);
}

int tk2_v1_sound_play(int item, int volume) {
    if (item < 0 || item >= 65536 || !archive_bound()) return -1;
    return tk2_v1_sound_play_raw_positional(item, volume, 0, 0, nullptr) ? item : -1;
}

int tk2_v1_sound_play_positional(int item, int source_x, int source_y, int listener_x,
                                 int listener_y) {
    if (item < 0 || item >= 65536 || !archive_bound()) return -1;
    // A difference of 3 in x alone gives a gain of 65,280 / 17 / 32 = 120.
    const int dx = clamp(source_x - listener_x, -128, 127);
    const int dy = clamp(source_y - listener_y, -128, 127);
    return tk2_v1_sound_play_raw_positional(item, 255, dx, dy, nullptr) ? item : -1;
}

int tk2_v1_sound_voice_active(int voice) {
    const Tk2SoundBackend *b = g_tk2_sound_backend;
    if (voice < 0 || voice >= TK2_SOUND_VOICES || !g_tk2_sound_voices[voice].in_use || !b ||
        !b->voice_active)
        return 0;
    return b->voice_active(b->user_data, voice);
}

void tk2_v1_sound_stop_all_voices() {
    const Tk2SoundBackend *b = g_tk2_sound_backend;
    // A stop the mixer could not take leaves it reading the samples; close
    // the device before they are freed.
    if (b && (!b->stop_all || !b->stop_all(b->user_data))) {
        bool any = false;
        // With no voice in use there are no buffers for the mixer to read, so the device may stay
        // open.
        for (const PlayerVoice &v : g_tk2_sound_voices) any = any || v.in_use;
        if (any && b->close) {
            b->close(b->user_data);
            g_tk2_sound_backend_open_attempted = 0;
        }
    }
    release_all_voices();
}

const char *tk2_v1_sound_name() { return nullptr; }

const char *tk2_v1_sound_source_evidence() {
    return "title C sound effects as the game plays them:\n"
           "- a ring of 16 sound-effect slots, each a sample buffer and its gain\n"
           "- a master audio class that owns the output and mixes the slots\n"
           "- sound class definitions keyed by class, id and kind in GRAPHICS.DAT\n"
           "- loudness from volume and the squares between the sound and the party\n";
}

// ---- the platform-stream backend ----

Tk2SoundBackend *tk2_v1_sound_sdl_backend_describe(Tk2SoundBackend *table) {
    if (!table) return nullptr;
    // The backend functions ignore user_data. The table belongs to the caller and must outlive its
    // binding, which keeps only the pointer.
    table->user_data = 0;
    table->open = tk2_v1_sdl_backend_open;
    table->is_ready = tk2_v1_sdl_backend_is_ready;
    table->start_voice = tk2_v1_sdl_backend_start_voice;
    table->voice_active = tk2_v1_sdl_backend_voice_active;
    table->stop_all = tk2_v1_sdl_backend_stop_all;
    table->close = tk2_v1_sdl_backend_close;
    return table;
}

int tk2_v1_sdl_backend_open(uint64_t) {
    if (g_tk2_sdl_ready && g_tk2_sdl_stream) return 1;
    g_tk2_sdl_host_paused = 0;
    g_tk2_sdl_paused_before_host = 0;
    if (!Glimmerak_AudioDevice_PreparePlayback())
        return open_failure("audio initialization failed", false);
    // Voices and counters are reset before the stream exists, as from then on the callback may use
    // them.
    clear_mixer();
    g_tk2_sdl_mixed_frames = g_tk2_sdl_non_silent_frames = 0;
    g_tk2_sdl_started_voices = 0;
    const PLAT_AudioSpec spec{PLAT_AUDIO_U8, 1, TK2_SOUND_RATE};
    g_tk2_sdl_stream = PLAT_OpenAudioDeviceStream(Glimmerak_AudioDevice_ResolvePlayback(), &spec,
                                                  tk2_v1_sdl_stream_callback, nullptr);
    if (!g_tk2_sdl_stream) return open_failure("playback stream open failed", false);
    // The gain is set before the device resumes, so that nothing is heard at another level first.
    if (!PLAT_SetAudioStreamGain(g_tk2_sdl_stream, g_tk2_sdl_host_gain))
        return open_failure("playback gain setup failed", true);
    if (!PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(g_tk2_sdl_stream)))
        return open_failure("playback stream resume failed", true);
    g_tk2_sdl_ready = 1;
    return 1;
}

int tk2_v1_sdl_backend_is_ready(uint64_t) { return g_tk2_sdl_stream ? g_tk2_sdl_ready : 0; }

int tk2_v1_sdl_backend_start_voice(uint64_t, int voice, const uint8_t *samples, uint32_t count,
                                   uint8_t gain) {
    if (voice < 0 || voice >= TK2_SOUND_VOICES || count == 0 || !samples) return 0;
    if (!g_tk2_sdl_ready || !g_tk2_sdl_stream) return 0;
    if (!PLAT_LockAudioStream(g_tk2_sdl_stream)) return 0;
    MixerVoice &m = g_tk2_sdl_voices[voice];
    int result = 0;
    // An active voice is refused, as its samples would be swapped while the old sound is still
    // being mixed.
    if (!m.active) {
        // The pointer is kept and the samples are not copied, so the buffer must last until the
        // voice goes inactive.
        m.samples = samples;
        m.count = count;
        m.position = 0;
        m.gain = gain;
        m.active = 1;
        g_tk2_sdl_started_voices++;
        result = 1;
    }
    PLAT_UnlockAudioStream(g_tk2_sdl_stream);
    return result;
}

int tk2_v1_sdl_backend_voice_active(uint64_t, int voice) {
    if (voice < 0 || voice >= TK2_SOUND_VOICES || !g_tk2_sdl_stream) return 0;
    if (!PLAT_LockAudioStream(g_tk2_sdl_stream)) return 0;
    const int active = g_tk2_sdl_voices[voice].active;
    PLAT_UnlockAudioStream(g_tk2_sdl_stream);
    return active;
}

int tk2_v1_sdl_backend_stop_all(uint64_t) {
    if (!g_tk2_sdl_stream || !PLAT_LockAudioStream(g_tk2_sdl_stream)) return 0;
    // Clearing drops the borrowed pointers, so once the lock is released the player may free its
    // buffers. Without a stream the result is 0, which callers treat as not silenced.
    clear_mixer();
    PLAT_UnlockAudioStream(g_tk2_sdl_stream);
    return 1;
}

void tk2_v1_sdl_backend_close(uint64_t) {
    // Destroying the stream ends its callback, after which the mixer table can be cleared without
    // a lock.
    if (g_tk2_sdl_stream) PLAT_DestroyAudioStream(g_tk2_sdl_stream);
    g_tk2_sdl_stream = nullptr;
    clear_mixer();
    g_tk2_sdl_ready = 0;
    g_tk2_sdl_host_paused = 0;
    g_tk2_sdl_paused_before_host = 0;
    g_tk2_sdl_mixed_frames = g_tk2_sdl_non_silent_frames = 0;
    g_tk2_sdl_started_voices = 0;
}

int tk2_v1_sound_sdl_backend_set_volumes(int master, int effects) {
    // The two levels multiply: 64 and 64 out of 128 give 0.5 * 0.5 = 0.25. Without a stream the
    // value waits for the next open.
    const float gain = (float)clamp(master, 0, 128) / 128.0f * ((float)clamp(effects, 0, 128) / 128.0f);
    g_tk2_sdl_host_gain = gain;
    if (!g_tk2_sdl_stream) return 1;
    return PLAT_SetAudioStreamGain(g_tk2_sdl_stream, gain) ? 1 : 0;
}

float tk2_v1_sound_sdl_backend_get_gain() {
    return g_tk2_sdl_stream ? PLAT_GetAudioStreamGain(g_tk2_sdl_stream) : g_tk2_sdl_host_gain;
}

int tk2_v1_sound_sdl_backend_set_host_paused(int paused) {
    const uint8_t want = paused ? 1 : 0;
    // A repeated request does nothing, so a second pause cannot mistake the host's own pause for
    // an earlier one.
    if (!g_tk2_sdl_ready || !g_tk2_sdl_stream || g_tk2_sdl_host_paused == want) return 1;
    const PLAT_AudioDeviceID dev = PLAT_GetAudioStreamDevice(g_tk2_sdl_stream);
    if (want) {
        if (!dev) return 0;
        // A device that was paused before the host pause stays paused after it.
        g_tk2_sdl_paused_before_host = PLAT_AudioDevicePaused(dev) ? 1 : 0;
        if (!g_tk2_sdl_paused_before_host && !PLAT_PauseAudioDevice(dev)) return 0;
    } else if (!g_tk2_sdl_paused_before_host) {
        if (!dev || !PLAT_ResumeAudioDevice(dev)) return 0;
    }
    // The new state is recorded only after the device call has worked, so a failed pause or resume
    // can be asked for again.
    g_tk2_sdl_host_paused = want;
    return 1;
}

int tk2_v1_sound_sdl_backend_is_ready() { return tk2_v1_sdl_backend_is_ready(0); }
void tk2_v1_sound_sdl_backend_close() { tk2_v1_sdl_backend_close(0); }

uint64_t tk2_v1_sound_sdl_backend_mixed_frames() {
    // The callback updates this count, so it is read under the lock; without a stream there is no
    // callback to guard against. A failed lock yields 0.
    if (!g_tk2_sdl_stream) return g_tk2_sdl_mixed_frames;
    if (!PLAT_LockAudioStream(g_tk2_sdl_stream)) return 0;
    const uint64_t n = g_tk2_sdl_mixed_frames;
    PLAT_UnlockAudioStream(g_tk2_sdl_stream);
    return n;
}

uint64_t tk2_v1_sound_sdl_backend_non_silent_frames() {
    if (!g_tk2_sdl_stream) return g_tk2_sdl_non_silent_frames;
    if (!PLAT_LockAudioStream(g_tk2_sdl_stream)) return 0;
    const uint64_t n = g_tk2_sdl_non_silent_frames;
    PLAT_UnlockAudioStream(g_tk2_sdl_stream);
    return n;
}

// The callback does not touch this counter, so it is read without the lock.
uint32_t tk2_v1_sound_sdl_backend_started_voice_count() { return g_tk2_sdl_started_voices; }

PLAT_AudioDeviceID tk2_v1_sound_sdl_backend_playback_device() {
    return g_tk2_sdl_stream ? PLAT_GetAudioStreamDevice(g_tk2_sdl_stream) : 0;
}

void tk2_v1_sdl_mix_chunk(uint8_t *out, int frames) {
    // 512 is the chunk size of the callback, at one byte per frame.
    if (frames > 512) frames = 512;
    for (int f = 0; f < frames; f++) {
        int sum = 0;
        for (MixerVoice &v : g_tk2_sdl_voices) {
            if (!v.active || v.position >= v.count) continue;
            // A sample of 228 at gain 255 adds 100; two such voices make 200, which is clamped to
            // 127 and written as 255.
            const int s = (int)v.samples[v.position] - 128;
            sum += (s * (int)v.gain) / 255;  // truncates toward zero, as the original
            // Going inactive is the signal on which the player later frees the buffer, so the
            // mixer must not read the samples after this.
            if (++v.position >= v.count) v.active = 0;
        }
        if (sum != 0) g_tk2_sdl_non_silent_frames++;
        out[f] = (uint8_t)(clamp(sum, -128, 127) + 128);
    }
    g_tk2_sdl_mixed_frames += (uint64_t)frames;
}

void tk2_v1_sdl_stream_callback(void *, PLAT_AudioStream *stream, int additional_amount, int) {
    uint8_t chunk[512];
    while (additional_amount > 0) {
        // A request larger than the chunk is met in pieces, for example 1,200 bytes as 512, 512
        // and 176.
        const int n = additional_amount < 512 ? additional_amount : 512;
        tk2_v1_sdl_mix_chunk(chunk, n);
        if (!PLAT_PutAudioStreamData(stream, chunk, n)) break;
        additional_amount -= n;
    }
}

const Tk2GdatLoader *tk2_v1_sound_bound_loader() {
    return archive_bound() ? g_tk2_sound_gdat_loader : nullptr;
}

uint32_t tk2_v1_sound_fmtowns_title_identity(const uint8_t *stream, size_t size, int verified) {
    if (!verified || !stream) return 0;
    Tk2FmtownsTitleSound s;
    if (!tk2_v1_fmtowns_anim_stream_decode_title_sound(stream, size, &s) || !s.ok || !s.samples)
        return 0;
    return m11_payload_identity(s.samples, s.sample_count);
}

namespace {
Tk2SoundQueue *g_tk2_sound_runtime_queue = nullptr;
const Tk2SoundQueueOps *g_tk2_sound_queue_ops = nullptr;
}  // namespace

void tk2_v1_sound_bind_runtime_queue(Tk2SoundQueue *queue, const Tk2SoundQueueOps *ops) {
    g_tk2_sound_runtime_queue = queue;
    // Without a queue the function table is dropped too, and the two wrappers below then return 0.
    g_tk2_sound_queue_ops = queue ? ops : nullptr;
}

int tk2_v1_query_snd_entry_index(Tk2SoundQueue *queue, int category, int index, int sub) {
    const Tk2SoundQueueOps *o = g_tk2_sound_queue_ops;
    if (!queue || !o || !o->query_entry_index) return 0;
    return o->query_entry_index(queue, category, index, sub);
}

int tk2_v1_sound9(Tk2SoundQueue *queue, int category, int index, int sub, int ignored,
                  int *out_index) {
    const Tk2SoundQueueOps *o = g_tk2_sound_queue_ops;
    if (!queue || !o || !o->sound9) return 0;
    return o->sound9(queue, category, index, sub, ignored, out_index);
}

int tk2_v1_sound_query_entry(int category, int index, int sub) {
    Tk2SoundQueue *q = g_tk2_sound_runtime_queue;
    if (!q) return -1;
    const int found = tk2_v1_query_snd_entry_index(q, category, index, sub);
    // Only results above 0 count as found. Otherwise, with an archive bound, sound9 is asked to
    // supply an index through added.
    if (found > 0) return found;
    int added = 0;
    if (archive_bound() && tk2_v1_sound9(q, category, index, sub, 0, &added) && added > 0)
        return added;
    return -1;
}

// Gives each queue entry without a sample a slot number: the entry's archive item is looked up in
// the bank, then shares a slot or takes the next free one. No sample data is copied here. Returns
// 0, with a zeroed receipt, when an argument or table cannot be used, and 1 otherwise, even if
// entries stay unresolved.
int tk2_v1_sound_resolve_dyn4_samples(Tk2SoundQueue *queue, const Tk2GdatLoader *loader,
                                      const Tk2SoundSampleBank *bank, int slot_limit,
                                      Tk2SoundResolveReceipt *receipt) {
    Tk2SoundResolveReceipt r;
    std::memset(&r, 0, sizeof r);
    if (receipt) *receipt = r;
    const Tk2SoundQueueOps *o = g_tk2_sound_queue_ops;
    Tk2SoundQueueTable t{};
    if (!queue || !o || !o->entries || !o->entries(queue, &t) || !t.entries || !t.next_free_slot ||
        !loader || !tk2_v1_asset_loader_verify(loader) || !bank || !bank->valid ||
        (bank->item_count && (!bank->data || !bank->item_numbers || !bank->item_offsets)) ||
        slot_limit < *t.next_free_slot)
        return 0;
    r.ok = 1;
    for (uint16_t e = 0; e < t.count; e++) {
        r.examined++;
        Tk2SoundQueueEntry &en = t.entries[e];
        // 0xFFFF marks an entry without a sample; the others are left as they are.
        if (en.sample_item != 0xFFFF) continue;
        Tk2GdatSoundEntryReceipt s;
        int found = -1;
        if (tk2_v1_gdat_sound_entry_receipt(loader, en.category, en.index, en.sub, 0, 0, &s)) {
            for (uint16_t i = 0; i < bank->item_count && found < 0; i++)
                if (bank->item_numbers[i] == (int16_t)s.entry_number) found = i;
        }
        if (found >= 0) {
            // An item in the bank is four bytes followed by its data, whose length is read from
            // the first two in little-endian order. Each subtraction follows a test that keeps it
            // from wrapping.
            const uint32_t off = bank->item_offsets[found];
            if (!(off <= bank->size && bank->size - off >= 4 &&
                  bank->size - off - 4 >= gk_le16(bank->data + off)))
                found = -1;
        }
        if (found < 0) {
            // The entry keeps 0xFFFF, so a later call with another bank can still resolve it.
            r.unresolved++;
            continue;
        }
        const uint16_t item = s.entry_number;
        bool shared = false;
        for (uint16_t k = 0; k < t.count && !shared; k++) {
            // Entries for the same item use one slot: with slot 5 next, two entries for item 40
            // both get 5, counted as one added and one shared.
            if (k != e && t.entries[k].sample_item == item) {
                en.sample_slot = t.entries[k].sample_slot;
                en.sample_item = item;
                shared = true;
            }
        }
        if (shared) {
            r.shared++;
        } else if (*t.next_free_slot < slot_limit) {
            en.sample_slot = (uint16_t)*t.next_free_slot;
            en.sample_item = item;
            (*t.next_free_slot)++;
            r.added++;
        } else {
            // Reaching the limit ends the pass, but slots given out so far stay assigned and the
            // call still returns 1.
            r.out_of_slots = 1;
            break;
        }
    }
    r.next_free_slot = *t.next_free_slot;
    if (receipt) *receipt = r;
    return 1;
}
