/*
 * Plays three kinds of long audio, each through its own stream: looping title music, CD tracks and
 * movie sound. Title music is decoded and joined into one sample buffer up front, then fed about a
 * second ahead by a pump that has to be called regularly, whereas a looping CD track refills
 * itself from a stream callback. Starting the music needs a bound song; a WAV override changes
 * what is heard but does not lift that need. While host_paused is set, a start leaves a
 * resume-pending flag behind instead of running the device.
 */
#include "shared/audio/audio_music_m11.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/audio/audio_sfx_m11.h"
#include "shared/audio/audio_wav_m11.h"
#include "platform/platform_core.h"
#include "shared/formats/v1_song.h"

namespace {

constexpr int k_one_second_bytes = M11_AUDIO_RATE * (int)sizeof(float);  // 88,200
// 2^29 floats take 2^31 bytes, one more than an int can hold, so a title source of this length or
// longer is not started.
constexpr int64_t k_title_music_max_samples = 536870912;
// About 23.8 seconds at the output rate; a longer movie clip is refused, not cut short.
constexpr int64_t k_movie_max_samples = 524288;
constexpr int k_song_parts = 9;

// The sum is formed in 64 bits and then clamped, so a counter that has run for a long time stays
// at INT32_MAX instead of overflowing.
void saturating_add(int32_t *counter, int64_t n) {
    const int64_t v = (int64_t)*counter + n;
    *counter = v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : (int32_t)v);
}

// Frees the override together with the song, so an override WAV has to be set after the song is
// bound, not before.
void clear_song(M11AudioState *s) {
    m11_sound_free(&s->song_pcm);
    m11_sound_free(&s->title_music_override);
    s->song_available = 0;
    s->song_path[0] = '\0';
    s->song_parts_decoded = 0;
    s->song_sequence_length = 0;
    s->song_entries_appended = 0;
    s->song_loop_entry = 0;
    s->song_loop_start_sample = 0;
    s->title_music_override_active = 0;
}

// Part p of the song, resampled from 11,126 Hz by linear interpolation.
bool resample_part(const V1SongSnd8 &snd, std::vector<float> *out) {
    const int64_t n = snd.decoded_count;
    // Rounds up so that the tail of the part is kept: 11,126 input samples give 22,050, and a
    // single one gives 2.
    const int64_t c = (n * M11_AUDIO_RATE + (V1_SONG_SND8_RATE - 1)) / V1_SONG_SND8_RATE;
    // assign throws when memory runs out; turning that into false lets the loader clean up through
    // its normal failure path.
    try {
        out->assign((size_t)c, 0.0f);
    } catch (...) {
        return false;
    }
    for (int64_t j = 0; j < c; ++j) {
        const double x = (double)j * V1_SONG_SND8_RATE / (double)M11_AUDIO_RATE;
        const int64_t k = (int64_t)std::floor(x);
        const int64_t k0 = k < 0 ? 0 : (k > n - 1 ? n - 1 : k);
        // The last input sample has no right-hand neighbour, so it is blended with itself and the
        // end of the part holds level.
        const int64_t k1 = k + 1 > n - 1 ? n - 1 : k + 1;
        const double s0 = snd.samples[k0] / 128.0;
        const double s1 = snd.samples[k1] / 128.0;
        (*out)[(size_t)j] = (float)(s0 + (s1 - s0) * (x - (double)k));
    }
    return true;
}

// The length is checked in 64 bits before reserving because count is 32-bit. On failure dst keeps
// its old count, so the samples already joined stay valid.
bool append(M11SoundBuffer *dst, const std::vector<float> &part) {
    const int64_t total = (int64_t)dst->count + (int64_t)part.size();
    if (total > INT32_MAX) return false;
    if (!m11_sound_reserve(dst, (int)total)) return false;
    std::memcpy(dst->samples + dst->count, part.data(), part.size() * sizeof(float));
    dst->count = (int32_t)total;
    return true;
}

// Both calls are made before the results are combined, so the queue is cleared even when pausing
// fails.
bool pause_and_clear(PLAT_AudioStream *stream) {
    const bool paused = PLAT_PauseAudioDevice(PLAT_GetAudioStreamDevice(stream)) != 0;
    const bool cleared = PLAT_ClearAudioStream(stream) != 0;
    return paused && cleared;
}

// Both callers hold the CD stream's lock, because the repeat callback reads these same fields.
void free_cd_loop(M11AudioState *s) {
    std::free(s->cd_loop);
    s->cd_loop = nullptr;
    s->cd_loop_size = 0;
    s->cd_loop_position = 0;
    s->cd_loop_refills = 0;
}

const M11SoundBuffer *title_music_source(const M11AudioState *s) {
    return s->title_music_override_active ? &s->title_music_override : &s->song_pcm;
}

}  // namespace

// Rewinds as well as stops, so the next start begins at the first sample. Dropping the pending
// flag matters when the host is paused: the music must not come back with the host.
void m11_stop_original_music(M11AudioState *state) {
    if (!state) return;
    state->title_music_read_position = 0;
    state->title_music_playing = 0;
    if (state->music_stream) pause_and_clear(state->music_stream);
    state->music_resume_pending = 0;
}

// Turning music off stops it at once; turning it on merely permits a later
// M11_Audio_PlayTitleMusic and starts nothing.
int M11_Audio_SetTitleMusicEnabled(M11AudioState *state, int on) {
    if (!state || !state->initialised) return 0;
    state->title_music_enabled = on ? 1 : 0;
    if (!on) m11_stop_original_music(state);
    return 1;
}

int M11_Audio_TitleMusicEnabled(const M11AudioState *state) {
    return state ? state->title_music_enabled : 0;
}

// Decodes the nine parts, then walks the sequence, copying parts into one long buffer until it
// meets a loop marker. The song becomes available only if every step succeeds; otherwise all of it
// is cleared, so a half-built song is never left behind. The old song is gone as soon as a
// non-empty path is given, even if the new one fails.
int m11_load_original_song_path(M11AudioState *state, const char *path) {
    if (!state || !path || !*path) return 0;
    m11_stop_original_music(state);
    clear_song(state);
    std::snprintf(state->song_path, sizeof state->song_path, "%s", path);

    V1SongManifest manifest;
    V1SongSequence sequence;
    char error[256];
    bool ok = V1_Song_ParseManifest(path, &manifest, error, sizeof error) &&
              V1_Song_DecodeSequence(path, &manifest, &sequence, error, sizeof error);
    if (!ok) {
        state->song_path[0] = '\0';
        return 0;
    }
    ok = sequence.terminated && sequence.count >= 1;
    // One slot more than there are parts, so the part numbers 1 to 9 index directly and slot 0
    // stays empty.
    std::vector<float> parts[k_song_parts + 1];
    // All nine parts must decode, including any that the sequence does not use.
    for (int p = 1; ok && p <= k_song_parts; ++p) {
        V1SongSnd8 snd;
        if (!V1_Song_DecodeSnd8(path, &manifest, p, &snd, error, sizeof error)) {
            ok = false;
            break;
        }
        if (snd.rate != V1_SONG_SND8_RATE || !snd.samples || snd.decoded_count == 0 ||
            !resample_part(snd, &parts[p])) {
            ok = false;
        } else {
            ++state->song_parts_decoded;
        }
        V1_Song_FreeSndBuffer(&snd);
    }
    // Stays -1 if no loop marker is found, and the final check then rejects the song: one without
    // a loop point could not be repeated.
    int64_t loop_start = -1;
    for (uint32_t i = 0; ok && i < sequence.count; ++i) {
        const uint16_t entry = sequence.entries[i];
        // The top bit marks a jump back, with the target entry in the low 15 bits; 0xFFFF means
        // entry 0. For the sequence 1, 2, 3, 0x8001 the marker sits at index 3 and points to entry
        // 1, so the loop starts after the samples of part 1.
        if (entry & 0x8000u) {
            const uint32_t loop = entry == 0xFFFF ? 0u : (uint32_t)(entry & 0x7FFF);
            // The target must lie before the marker. This also guarantees that the entries summed
            // below have already passed the range check, so they are valid indexes into parts.
            if (loop >= i) {
                ok = false;
                break;
            }
            state->song_loop_entry = (int32_t)loop;
            int64_t start = 0;
            for (uint32_t k = 0; k < loop; ++k) start += (int64_t)parts[sequence.entries[k]].size();
            loop_start = start;
            break;
        }
        if (entry < 1 || entry > k_song_parts || parts[entry].empty() ||
            !append(&state->song_pcm, parts[entry])) {
            ok = false;
            break;
        }
        ++state->song_entries_appended;
    }
    state->song_sequence_length = (int32_t)sequence.count;
    if (ok && state->song_pcm.count > 0 && state->song_parts_decoded == k_song_parts &&
        loop_start >= 0 && loop_start < state->song_pcm.count) {
        state->song_loop_start_sample = (int32_t)loop_start;
        state->song_available = 1;
        return 1;
    }
    m11_stop_original_music(state);
    clear_song(state);
    return 0;
}

// The old song is dropped before the environment variable is looked at, so a disabled bind leaves
// no song at all. Only the variable's presence counts, not its value.
int M11_Audio_BindOriginalSongPath(M11AudioState *state, const char *path) {
    if (!state || !state->initialised) return 0;
    m11_stop_original_music(state);
    clear_song(state);
    if (PLAT_getenv("GLIMMERAK_AUDIO_DISABLE_ORIGINAL_SONG")) return 0;
    return m11_load_original_song_path(state, path);
}

int M11_Audio_OriginalSongAvailable(const M11AudioState *state) {
    return state ? state->song_available : 0;
}

// The old override goes first, so a WAV that fails to load leaves the bound song as the source. A
// null or empty path is the way to remove an override and counts as success.
int M11_Audio_SetTitleMusicOverrideWav(M11AudioState *state, const char *path) {
    if (!state || !state->initialised) return 0;
    m11_sound_free(&state->title_music_override);
    state->title_music_override_active = 0;
    if (!path || !*path) return 1;
    M11SoundBuffer loaded{};
    if (!m11_load_wav_to_stream(&loaded, path, 60)) {
        m11_sound_free(&loaded);
        return 0;
    }
    // The buffer now belongs to the state, so loaded must not be freed on this path.
    state->title_music_override = loaded;
    state->title_music_override_active = 1;
    return 1;
}

// Tops the stream up to one second of sound. With 44,100 bytes queued, 11,025 samples are waiting
// and 11,025 more are added. Returning 1 also covers having nothing to do, so 0 means a real
// failure.
int m11_refill_title_music(M11AudioState *state) {
    if (!state || !state->music_stream || !state->title_music_playing) return 1;
    const int queued = PLAT_GetAudioStreamQueued(state->music_stream);
    if (queued < 0) return 0;
    if (queued >= k_one_second_bytes) return 1;
    const M11SoundBuffer *src = title_music_source(state);
    // An override repeats from its beginning, while the song returns to its loop point and so
    // plays its introduction once.
    const int32_t loop_start = state->title_music_override_active ? 0 : state->song_loop_start_sample;
    int need = M11_AUDIO_RATE - queued / (int)sizeof(float);
    while (need > 0) {
        if (state->title_music_read_position >= src->count) {
            state->title_music_read_position = loop_start;
        }
        const int available = src->count - state->title_music_read_position;
        const int n = available < need ? available : need;
        // An empty source would give zero samples on every pass; leaving here keeps the loop from
        // spinning forever.
        if (n <= 0) return 0;
        if (!PLAT_PutAudioStreamData(state->music_stream,
                                     src->samples + state->title_music_read_position,
                                     n * (int)sizeof(float))) {
            return 0;
        }
        state->title_music_read_position += n;
        saturating_add(&state->queued_samples, n);
        need -= n;
    }
    return 1;
}

// Pauses and empties the stream, fills it, and only then runs the device, so playback starts with
// a full second in hand. The request count rises even without live output, whereas the start count
// rises only when the start succeeds.
int M11_Audio_PlayTitleMusic(M11AudioState *state) {
    if (!state || !state->initialised || !state->title_music_enabled || !state->song_available) {
        return 0;
    }
    const M11SoundBuffer *src = title_music_source(state);
    if (!src->samples || src->count <= 0) return 0;
    ++state->title_music_play_request_count;
    if (!state->output_live || src->count >= k_title_music_max_samples) return 0;
    if (!state->music_stream) {
        // Opened without a callback, so nothing refills this stream except
        // M11_Audio_PumpTitleMusic. It is kept and reused by later starts.
        state->music_stream = m11_audio_open_stream(PLAT_AUDIO_F32LE, 1, M11_AUDIO_RATE, nullptr,
                                                    nullptr);
        if (!state->music_stream) return 0;
    }
    state->title_music_read_position = 0;
    state->title_music_playing = 0;
    const bool cleared = pause_and_clear(state->music_stream);
    state->music_resume_pending = 0;
    if (!cleared) return 0;
    if (!PLAT_SetAudioStreamGain(state->music_stream, m11_audio_music_gain(state))) return 0;
    // Has to be set before the refill, which does nothing and reports success while the flag is
    // clear.
    state->title_music_playing = 1;
    if (!m11_refill_title_music(state)) {
        m11_stop_original_music(state);
        return 0;
    }
    if (state->host_paused) {
        state->music_resume_pending = 1;
    } else if (!PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(state->music_stream))) {
        m11_stop_original_music(state);
        return 0;
    }
    ++state->title_music_start_count;
    return 1;
}

// Must run more often than once a second, the depth of the queue, or the music has gaps. A failed
// refill stops the music entirely instead of leaving it to run dry.
int M11_Audio_PumpTitleMusic(M11AudioState *state) {
    if (!state || !state->initialised) return 0;
    if (!state->title_music_playing || state->host_paused) return 1;
    if (!m11_refill_title_music(state)) {
        m11_stop_original_music(state);
        return 0;
    }
    return 1;
}

// Any track number is recorded, but only 0 has an effect: it stops the title music and, unlike
// m11_stop_original_music, reports whether the stream could be paused and cleared.
int M11_Audio_RequestSourceMusicTrack(M11AudioState *state, int track) {
    if (!state || !state->initialised) return 0;
    state->requested_source_music_track = track;
    if (track != 0) return 1;
    state->title_music_read_position = 0;
    state->title_music_playing = 0;
    state->music_resume_pending = 0;
    return state->music_stream ? (pause_and_clear(state->music_stream) ? 1 : 0) : 1;
}

// The bytes are copied in order with no swapping. Four bytes make one frame of two 16-bit
// channels, so a partial frame is refused, and memmove allows source and destination to overlap.
int M11_Audio_ConvertRedBookPcmToS16Le(const uint8_t *source, uint8_t *destination,
                                       int64_t length) {
    if (!source || !destination || length <= 0 || length % 4 != 0) return 0;
    std::memmove(destination, source, (size_t)length);
    return 1;
}

// Queues the whole track once and, for a loop, keeps a private copy that the callback repeats
// afterwards. The caller's buffer is not needed once this returns.
int M11_Audio_PlayCdda(M11AudioState *state, const uint8_t *pcm, int64_t length, int loop) {
    if (!state || !pcm || !state->cd_stream || length < 4 || length % 4 != 0 || length > INT32_MAX) {
        return 0;
    }
    uint8_t *copy = static_cast<uint8_t *>(std::malloc((size_t)length));
    if (!copy) return 0;
    std::memcpy(copy, pcm, (size_t)length);
    const PLAT_AudioDeviceID dev = PLAT_GetAudioStreamDevice(state->cd_stream);
    if (state->cd_paused && !state->host_paused && !PLAT_ResumeAudioDevice(dev)) {
        std::free(copy);
        return 0;
    }
    // Held across the clear, the release of the old loop and the new data, so the callback cannot
    // read a freed loop or mix the two tracks.
    if (!PLAT_LockAudioStream(state->cd_stream)) {
        std::free(copy);
        return 0;
    }
    PLAT_ClearAudioStream(state->cd_stream);
    free_cd_loop(state);
    if (!PLAT_PutAudioStreamData(state->cd_stream, copy, (int)length)) {
        PLAT_UnlockAudioStream(state->cd_stream);
        std::free(copy);
        return 0;
    }
    if (loop) {
        state->cd_loop = copy;
        state->cd_loop_size = length;
    } else {
        std::free(copy);
    }
    PLAT_UnlockAudioStream(state->cd_stream);
    state->cd_active = 1;
    state->cd_paused = 0;
    if (state->host_paused) state->cd_resume_pending = 1;
    ++state->cd_plays;
    state->cd_last_length = length;
    state->cd_last_loop = loop ? 1 : 0;
    return 1;
}

// Called when the stream wants more data. The first pass was queued by M11_Audio_PlayCdda, so the
// position starts at 0 for the second pass. With no loop set it adds nothing and the track simply
// ends.
void m11_cdda_repeat_callback(void *userdata, PLAT_AudioStream *stream, int additional_amount,
                              int total_amount) {
    (void)total_amount;
    M11AudioState *state = static_cast<M11AudioState *>(userdata);
    if (!state || !state->cd_loop || state->cd_loop_size <= 0 || additional_amount <= 0) return;
    int64_t need = additional_amount;
    while (need > 0) {
        if (state->cd_loop_position >= state->cd_loop_size) state->cd_loop_position = 0;
        int64_t n = state->cd_loop_size - state->cd_loop_position;
        if (n > need) n = need;
        // Whole frames only, so the stream never splits a stereo sample.
        n -= n % 4;
        // A request of under four bytes rounds to zero, so the rest of the loop is sent instead.
        // With a 100-byte loop and 6 bytes wanted, 4 go out first and then the remaining 96.
        if (n <= 0) n = state->cd_loop_size - state->cd_loop_position;
        if (!PLAT_PutAudioStreamData(stream, state->cd_loop + state->cd_loop_position, (int)n)) {
            return;
        }
        ++state->cd_loop_refills;
        state->cd_loop_position += n;
        if (state->cd_loop_position >= state->cd_loop_size) state->cd_loop_position = 0;
        need -= n;
    }
}

// Queued data and loop position are left alone, so resuming carries on from the same place.
int M11_Audio_PauseCdda(M11AudioState *state) {
    if (!state || !state->cd_stream || !state->cd_active || state->cd_paused) return 0;
    if (!PLAT_PauseAudioDevice(PLAT_GetAudioStreamDevice(state->cd_stream))) return 0;
    state->cd_paused = 1;
    return 1;
}

int M11_Audio_ResumeCdda(M11AudioState *state) {
    if (!state || !state->cd_stream || !state->cd_active || !state->cd_paused) return 0;
    if (state->host_paused) {
        state->cd_resume_pending = 1;
    } else if (!PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(state->cd_stream))) {
        return 0;
    }
    state->cd_paused = 0;
    return 1;
}

int M11_Audio_StopCdda(M11AudioState *state) {
    if (!state || !state->cd_stream) return 0;
    // M11_Audio_PlayCdda resumes the device only when cd_paused is set. Since that flag is cleared
    // below, the device has to be running again now or the next track would be silent.
    if (state->cd_paused && !state->host_paused) {
        PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(state->cd_stream));
    }
    if (!PLAT_LockAudioStream(state->cd_stream)) return 0;
    PLAT_ClearAudioStream(state->cd_stream);
    free_cd_loop(state);
    PLAT_UnlockAudioStream(state->cd_stream);
    state->cd_active = 0;
    state->cd_paused = 0;
    // The device must run again once the host resumes.
    if (state->host_paused) state->cd_resume_pending = 1;
    return 1;
}

// Clips are appended to whatever the movie stream still holds, so successive calls play back to
// back. Without live output the samples are still converted and the call succeeds.
int M11_Audio_PlayTk2MacMoviePcm(M11AudioState *state, const int16_t *samples, int count,
                                 int rate) {
    if (!state || !state->initialised || !samples || rate < 1 || rate > 200000 || count < 1) {
        return 0;
    }
    const int64_t out = ((int64_t)count * M11_AUDIO_RATE + rate - 1) / rate;
    if (out > k_movie_max_samples) return 0;
    M11SoundBuffer &buf = state->players[M11_AUDIO_PLAYER_TK2_MAC_MOVIE];
    if (!m11_sound_reserve(&buf, (int)out)) return 0;
    for (int64_t i = 0; i < out; ++i) {
        // Picks the nearest earlier sample: at 11,025 Hz, output 3 takes input 1.
        int64_t k = i * rate / M11_AUDIO_RATE;
        if (k > count - 1) k = count - 1;
        buf.samples[i] = (float)samples[k] / 32768.0f;
    }
    buf.count = (int32_t)out;
    if (!state->output_live) return 1;
    if (!state->movie_stream) {
        state->movie_stream = m11_audio_open_stream(PLAT_AUDIO_F32LE, 1, M11_AUDIO_RATE, nullptr,
                                                    nullptr);
        if (!state->movie_stream) return 1;
    }
    // The music volume does not apply to the movie's sound.
    if (!PLAT_SetAudioStreamGain(state->movie_stream, m11_audio_effects_gain(state))) return 0;
    if (!PLAT_PutAudioStreamData(state->movie_stream, buf.samples, buf.count * (int)sizeof(float))) {
        return 0;
    }
    saturating_add(&state->queued_samples, buf.count);
    if (state->host_paused) {
        state->movie_resume_pending = 1;
    } else if (!PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(state->movie_stream))) {
        return 0;
    }
    return 1;
}

int M11_Audio_StopTk2MacMovie(M11AudioState *state) {
    if (!state || !state->initialised) return 0;
    int result = 1;
    if (state->movie_stream) result = pause_and_clear(state->movie_stream) ? 1 : 0;
    state->movie_resume_pending = 0;
    return result;
}

int M11_Audio_Tk2MacMovieDrained(M11AudioState *state) {
    if (!state || !state->movie_stream) return 1;
    // Signals the end of input, so that samples held back for conversion come out and the counts
    // below can reach zero.
    PLAT_FlushAudioStream(state->movie_stream);
    return PLAT_GetAudioStreamQueued(state->movie_stream) == 0 &&
                   PLAT_GetAudioStreamAvailable(state->movie_stream) == 0
               ? 1
               : 0;
}
