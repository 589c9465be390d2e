/*
 * Turns short sound effects from several machines' formats into float samples at the output rate
 * and sends them to the shared effects queue. The Emit functions look a sound up in game data and
 * pass it to a Play function, which checks ranges and payload hash, renders into that player's own
 * buffer and fills in a play record. Rendering and queueing are separate: a call succeeds once the
 * sound is rendered, and the record's queued count rises only if it also reached the output. The
 * IIGS sounds differ, being mixed live in a stream callback that shares its mixer with the trigger
 * and snapshot calls.
 */
#include "shared/audio/audio_players_m11.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/audio/audio_sfx_m11.h"
#include "shared/core/gk_fnv.h"
#include "shared/audio/rqz_v1_audio_runtime.h"
#include "shared/formats/tk1_iigs_doc_mixer.h"
#include "shared/formats/tk1_legacy_graphics.h"

namespace {

// A frequency value first becomes a period and then a rate: 112 gives 72800 / 112 = 650, and
// 3579545 / 650 = 5506 samples a second.
constexpr int64_t k_amiga_clock = 3579545;
constexpr int64_t k_amiga_frequency_base = 72800;
constexpr int64_t k_pit_clock = 1193180;
constexpr int64_t k_fmtowns_rate = 5500;
constexpr int64_t k_rqz_swsh_rate = 5358;
constexpr int k_rqz_swsh_length = 9078;
constexpr int k_rqz_swsh_parameter = 334;
constexpr int k_tk2_title_length = 12862;
// About 3 seconds at the output rate; the long limit below allows about 11.9. Longer results are
// refused, not cut.
constexpr int64_t k_max_pcm_out = 65536;
constexpr int64_t k_max_long_out = 262144;
constexpr size_t k_raw_item_capacity = 65535;
constexpr int k_iigs_block_frames = 512;

// Title A's Amiga sounds: graphics item and frequency value per sound index.
struct AmigaSound {
    int item;
    int frequency;
};
// Indexes 2 and 3 share item 535 and differ only in frequency, 112 against 145.
const AmigaSound kTk1AmigaSounds[35] = {
    {533, 112}, {534, 112}, {535, 112}, {535, 145}, {536, 112}, {537, 112}, {537, 112},
    {539, 112}, {540, 112}, {541, 112}, {542, 112}, {543, 112}, {544, 112}, {546, 112},
    {547, 112}, {549, 138}, {545, 112}, {569, 138}, {566, 138}, {552, 112}, {553, 112},
    {554, 112}, {555, 112}, {550, 112}, {570, 138}, {551, 112}, {571, 138}, {572, 112},
    {563, 138}, {564, 138}, {565, 138}, {567, 138}, {568, 138}, {573, 138}, {574, 150},
};

// Maps the game's sound index to a row of the Atari sound table, with -1 where there is none.
// Indexes 2 and 3 both map to row 2; the Emit functions tell them apart by replacing the timer
// value for 3.
const int kTk1AtariSoundIndex[35] = {
    0, 1, 2, 2, 4, 5, 20, 6, 8, 9, 10, 11, 12, 16, 17, 18, 13, -1, -1,
    14, 15, 19, 21, 3, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

// m11_payload_identity never returns 0, so 0 is free to mean that no identity was given, and it is
// refused.
bool identity_ok(const void *bytes, size_t length, uint32_t identity) {
    return identity != 0 && m11_payload_identity(bytes, length) == identity;
}

// Nearest earlier source sample, the original's product kept in unsigned
// 32 bits (it wraps only for lengths no sound item reaches).
bool resample_nearest(M11SoundBuffer *buf, const int8_t *samples, int length, uint32_t rate,
                      int64_t out) {
    if (out < 1 || out > INT32_MAX || !m11_sound_reserve(buf, (int)out)) return false;
    for (int64_t i = 0; i < out; ++i) {
        // At a rate of 5506, outputs 0 to 4 take source sample 0 and output 5 takes sample 1,
        // since 5 * 5506 / 22050 is 1.
        uint32_t k = (uint32_t)((uint32_t)i * rate) / (uint32_t)M11_AUDIO_RATE;
        if (k > (uint32_t)(length - 1)) k = (uint32_t)(length - 1);
        buf->samples[i] = (float)samples[k] / 128.0f;
    }
    buf->count = (int32_t)out;
    return true;
}

// Rounds up, so the last source sample is not lost: 1000 samples at 5500 Hz give 4010. The rate
// must not be 0, which the callers ensure through their limits on period, divisor or timer.
int64_t out_count(int64_t length, int64_t rate) {
    return (length * M11_AUDIO_RATE + rate - 1) / rate;
}

// Effects are rendered even when this is false; they are just not sent anywhere.
bool can_queue(const M11AudioState *s) { return s->output_live && s->effects_stream; }

// Refusal: clears the played flag and the buffer.
template <typename Record>
int refuse(M11AudioState *s, Record *record, M11AudioPlayer player) {
    if (s) {
        // The other fields keep the values of the last accepted sound, so they are meaningful only
        // while played is set.
        record->played = 0;
        s->players[player].count = 0;
    }
    return 0;
}

// Renders one wait of the swoosh program; the sound chip's tone generators
// and channel C are not rendered, as in the original host.
struct PsgProgram {
    // The chip state outlives one render call, so noise and envelope carry on from one wait to the
    // next while registers change in between.
    uint8_t r[14] = {};
    uint32_t noise = 0x1FFFF;
    uint32_t envelope_step_count = 0;

    bool render(M11SoundBuffer *buf, int ticks) {
        // 441 samples are one fiftieth of a second at 22,050 Hz, so the 20 ticks of a full program
        // make 8,820 samples, or 0.4 seconds.
        const int64_t n = (int64_t)ticks * 441;
        const int64_t start = buf->count;
        if (!m11_sound_reserve(buf, (int)(start + n))) return false;
        int64_t period = r[6] & 31;
        if (period <= 1) period = 1;
        // Noise steps per output sample in fixed point, where 65536 is one whole step. Period 31
        // gives 11984, about one step every 5.5 samples. A period of 0 counts as 1 so that the
        // division is valid.
        const uint64_t noise_step = 131072000000ull / (uint64_t)(period * 352800);
        int64_t env_period = (int64_t)r[11] + 256 * (int64_t)r[12];
        if (env_period == 0) env_period = 1;
        const uint64_t env_step = 131072000000ull / (uint64_t)(env_period * 5644800);
        uint64_t noise_acc = 0;
        uint64_t env_acc = 0;
        // An all-zero shift register would feed itself zeros forever and the noise would stop, so
        // it is seeded again.
        if (noise == 0) noise = 0x1FFFF;
        for (int64_t i = 0; i < n; ++i) {
            noise_acc += noise_step;
            // A loop and not a single test, because at period 1 the step is 371519, which makes
            // five or six noise steps for each output sample.
            while (noise_acc >= 65536) {
                noise_acc -= 65536;
                noise = (noise >> 1) | (((noise ^ (noise >> 3)) & 1u) << 16);
            }
            env_acc += env_step;
            while (env_acc >= 65536) {
                env_acc -= 65536;
                ++envelope_step_count;
            }
            int level;
            if ((r[13] & 15) == 13) {
                const int x = (int)((envelope_step_count >> 4) & 31);
                level = x < 16 ? 15 - x : x - 16;
            } else {
                // For other shapes the level drops by one every 16 steps, so step 40 gives 13, and
                // from step 256 on it stays at 0.
                level = envelope_step_count <= 255 ? 15 - (int)(envelope_step_count >> 4) : 0;
            }
            float a = 0.0f;
            // A set bit in r[7] mutes the noise on that channel. Bit 4 of the volume register
            // chooses the envelope level over the fixed level in the low four bits.
            if (!(r[7] & 8)) a = (float)((r[8] & 16) ? level : (r[8] & 15)) / 15.0f;
            float b = 0.0f;
            if (!(r[7] & 16)) b = (float)((r[9] & 16) ? level : (r[9] & 15)) / 15.0f;
            float v = 0.18f * (a + b);
            // The noise bit picks only the sign, so the output is a random square wave whose
            // height follows the two channel levels, at most 0.36.
            if ((noise & 1u) == 0) v = -v;
            buf->samples[start + i] = v;
        }
        buf->count = (int32_t)(start + n);
        return true;
    }
};

}  // namespace

// A 32-bit FNV-1a hash. A result of 0 is changed to 1 because 0 stands for a missing identity. A
// null pointer hashes like empty data.
uint32_t m11_payload_identity(const void *bytes, size_t length) {
    const uint8_t *p = static_cast<const uint8_t *>(bytes);
    uint32_t h = 2166136261u;
    for (size_t i = 0; p && i < length; ++i) h = gk_fnv1a32_byte(h, p[i]);
    return h ? h : 1u;
}

// The common path for Amiga samples. The value a is a hardware period if period_mode is set and a
// frequency otherwise, while lowest and highest give the volume scale of the caller. Nothing is
// rendered unless the bytes hash to the identity passed in.
int m11_play_amiga_runtime_pcm(M11AudioState *state, const int8_t *samples, int length, int a,
                               uint32_t identity, int volume, int lowest, int highest,
                               int period_mode) {
    if (!state) return 0;
    M11AmigaSamplePlay &rec = state->amiga_sample_play;
    const M11AudioPlayer player = M11_AUDIO_PLAYER_AMIGA_SAMPLE;
    if (!state->initialised || !samples || length < 1 || a < 1 || highest < 1 || volume < lowest ||
        volume > highest) {
        return refuse(state, &rec, player);
    }
    // A frequency above the base would divide to period 0. A period given directly has to fit in
    // 16 bits.
    if (period_mode ? a >= 65536 : a > k_amiga_frequency_base) return refuse(state, &rec, player);
    if (!identity_ok(samples, (size_t)length, identity)) return refuse(state, &rec, player);
    const int64_t period = period_mode ? a : k_amiga_frequency_base / a;
    // A period longer than the clock would give a rate of 0, and the output length is divided by
    // that rate.
    if (period < 1 || period > k_amiga_clock) return refuse(state, &rec, player);
    const int64_t rate = k_amiga_clock / period;
    const int64_t out = out_count(length, rate);
    if (out > k_max_pcm_out) return refuse(state, &rec, player);
    M11SoundBuffer &buf = state->players[player];
    if (!resample_nearest(&buf, samples, length, (uint32_t)rate, out)) {
        return refuse(state, &rec, player);
    }
    // Scales the effects volume by volume / highest; adding half of the divisor rounds to nearest.
    // Volume 2 of 3 with an effects volume of 100 gives 67.
    const int queue_volume = (volume * state->effects_volume + highest / 2) / highest;
    rec.played = 1;
    rec.length = length;
    rec.frequency_or_period = a;
    rec.volume = volume;
    rec.effective_volume = queue_volume;
    rec.identity = (int32_t)identity;
    // Failure to queue does not fail the call. The sound still counts as played, and only the
    // queued counter stays where it was.
    if (can_queue(state) && m11_sdl_queue_samples(state, buf.samples, buf.count, queue_volume)) {
        ++rec.queued;
    }
    return 1;
}

// The value is a frequency, and the volume runs from 0 to 64, so a silent sound is accepted here.
int M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(M11AudioState *state, const int8_t *samples,
                                                  int length, int frequency, uint32_t identity,
                                                  int volume) {
    return m11_play_amiga_runtime_pcm(state, samples, length, frequency, identity, volume, 0, 64, 0);
}

// Same as the Paula variant but with volume steps 1 to 3, where 0 is refused.
int M11_Audio_PlayRqzAmigaRuntimePcmAtSourceVolume(M11AudioState *state, const int8_t *samples,
                                                   int length, int frequency, uint32_t identity,
                                                   int volume) {
    return m11_play_amiga_runtime_pcm(state, samples, length, frequency, identity, volume, 1, 3, 0);
}

// Here the value is already a period, so the frequency conversion is skipped.
int M11_Audio_PlayAmigaDmaPcmAtPaulaVolume(M11AudioState *state, const int8_t *samples, int length,
                                           int period, uint32_t identity, int volume) {
    return m11_play_amiga_runtime_pcm(state, samples, length, period, identity, volume, 0, 64, 1);
}

int M11_Audio_PlayRqzFmtownsRuntimePcm(M11AudioState *state, const int8_t *samples, int length,
                                       int volume, uint32_t identity) {
    if (!state) return 0;
    M11FmtownsSamplePlay &rec = state->fmtowns_sample_play;
    const M11AudioPlayer player = M11_AUDIO_PLAYER_FMTOWNS_SAMPLE;
    // 65,387 samples resample to 262,143, and one more would pass 262,144. This bound therefore
    // takes the place of a separate check on the output length.
    if (!state->initialised || !samples || length < 1 || length > 65387 || volume < 1 ||
        volume > 127 || !identity_ok(samples, (size_t)length, identity)) {
        return refuse(state, &rec, player);
    }
    M11SoundBuffer &buf = state->players[player];
    if (!resample_nearest(&buf, samples, length, (uint32_t)k_fmtowns_rate,
                          out_count(length, k_fmtowns_rate))) {
        return refuse(state, &rec, player);
    }
    const int queue_volume = (volume * state->effects_volume + 63) / 127;
    rec.played = 1;
    rec.length = length;
    rec.volume = volume;
    rec.effective_volume = queue_volume;
    rec.identity = (int32_t)identity;
    if (can_queue(state) && m11_sdl_queue_samples(state, buf.samples, buf.count, queue_volume)) {
        ++rec.queued;
    }
    return 1;
}

// The rate is the timer clock over the divisor: 217 gives 5498 samples a second. Divisors above
// the clock are refused because the rate would become 0. Volume 3 plays at the full effects
// volume, and 1 at about a third of it.
int M11_Audio_PlayRqzPc34RuntimePcmAtSourceVolume(M11AudioState *state, const int8_t *samples,
                                                  int length, int divisor, uint32_t identity,
                                                  int volume) {
    if (!state) return 0;
    M11PcSamplePlay &rec = state->pc_sample_play;
    const M11AudioPlayer player = M11_AUDIO_PLAYER_PC_SAMPLE;
    if (!state->initialised || !samples || length < 1 || volume < 1 || volume > 3 || divisor < 1 ||
        divisor > k_pit_clock || !identity_ok(samples, (size_t)length, identity)) {
        return refuse(state, &rec, player);
    }
    const int64_t rate = k_pit_clock / divisor;
    const int64_t out = out_count(length, rate);
    M11SoundBuffer &buf = state->players[player];
    if (out > k_max_pcm_out || !resample_nearest(&buf, samples, length, (uint32_t)rate, out)) {
        return refuse(state, &rec, player);
    }
    const int queue_volume = (volume * state->effects_volume + 1) / 3;
    rec.played = 1;
    rec.length = length;
    rec.timer_divisor = divisor;
    rec.volume = volume;
    rec.identity = (int32_t)identity;
    if (can_queue(state) && m11_sdl_queue_samples(state, buf.samples, buf.count, queue_volume)) {
        ++rec.queued;
    }
    return 1;
}

int M11_Audio_PlayRqzPc34RuntimePcm(M11AudioState *state, const int8_t *samples, int length,
                                    int divisor, uint32_t identity) {
    return M11_Audio_PlayRqzPc34RuntimePcmAtSourceVolume(state, samples, length, divisor, identity,
                                                         3);
}

// Accepts one rate and one volume value only. The volume of 100 is recorded but not used for
// scaling, so the sound plays at the plain effects volume.
int M11_Audio_PlayRqzFmtownsAnmPcm(M11AudioState *state, const int8_t *samples, int length,
                                   int rate, int volume, uint32_t identity) {
    if (!state) return 0;
    M11FmtownsAnmSamplePlay &rec = state->fmtowns_anm_sample_play;
    const M11AudioPlayer player = M11_AUDIO_PLAYER_FMTOWNS_ANM_SAMPLE;
    if (!state->initialised || !samples || length < 1 || length > 32693 || rate != k_fmtowns_rate ||
        volume != 100 || !identity_ok(samples, (size_t)length, identity)) {
        return refuse(state, &rec, player);
    }
    M11SoundBuffer &buf = state->players[player];
    if (!resample_nearest(&buf, samples, length, (uint32_t)rate, out_count(length, rate))) {
        return refuse(state, &rec, player);
    }
    rec.played = 1;
    rec.length = length;
    rec.rate = rate;
    rec.volume = volume;
    rec.identity = (int32_t)identity;
    ++rec.plays;
    if (can_queue(state) &&
        m11_sdl_queue_samples(state, buf.samples, buf.count, state->effects_volume)) {
        ++rec.queued;
    }
    return 1;
}

// Meant for one particular sample: length and parameter must match exactly. The parameter is
// merely checked and recorded, while the playback rate is the fixed 5358, which turns 9,078
// samples into 37,360.
int M11_Audio_PlayRqzSwshPcm(M11AudioState *state, const int8_t *samples, int length,
                             int parameter, uint32_t identity) {
    if (!state) return 0;
    M11RqzSwshSamplePlay &rec = state->rqz_swsh_sample_play;
    const M11AudioPlayer player = M11_AUDIO_PLAYER_RQZ_SWSH_SAMPLE;
    if (!state->initialised || !samples || length != k_rqz_swsh_length ||
        parameter != k_rqz_swsh_parameter || !identity_ok(samples, (size_t)length, identity)) {
        return refuse(state, &rec, player);
    }
    M11SoundBuffer &buf = state->players[player];
    if (!resample_nearest(&buf, samples, length, (uint32_t)k_rqz_swsh_rate,
                          out_count(length, k_rqz_swsh_rate))) {
        return refuse(state, &rec, player);
    }
    rec.played = 1;
    ++rec.plays;
    rec.length = length;
    rec.rate_parameter = parameter;
    rec.identity = (int32_t)identity;
    if (can_queue(state) &&
        m11_sdl_queue_samples(state, buf.samples, buf.count, state->effects_volume)) {
        ++rec.queued;
    }
    return 1;
}

// Has to be called before M11_Audio_PlayTk2FmtownsTitlePcm, which refuses every sound until a
// non-zero identity is registered.
void M11_Audio_SetTk2FmtownsTitleIdentity(M11AudioState *state, uint32_t identity) {
    if (state) state->tk2_fmtowns_title_identity = identity;
}

int M11_Audio_PlayTk2FmtownsTitlePcm(M11AudioState *state, const int8_t *samples, int length,
                                     int rate, uint32_t identity) {
    if (!state) return 0;
    M11Tk2FmtownsTitlePlay &rec = state->tk2_fmtowns_title_play;
    const M11AudioPlayer player = M11_AUDIO_PLAYER_TK2_FMTOWNS_TITLE;
    // The identity has to agree twice: with the one registered beforehand and with the hash of the
    // bytes. A caller cannot get another sample through by hashing it correctly.
    if (!state->initialised || !samples || length != k_tk2_title_length || rate != k_fmtowns_rate ||
        identity == 0 || identity != state->tk2_fmtowns_title_identity ||
        !identity_ok(samples, (size_t)length, identity)) {
        return refuse(state, &rec, player);
    }
    M11SoundBuffer &buf = state->players[player];
    if (!resample_nearest(&buf, samples, length, (uint32_t)rate, out_count(length, rate))) {
        return refuse(state, &rec, player);
    }
    rec.played = 1;
    rec.length = length;
    rec.identity = (int32_t)identity;
    ++rec.plays;
    if (can_queue(state) &&
        m11_sdl_queue_samples(state, buf.samples, buf.count, state->effects_volume)) {
        ++rec.queued;
    }
    return 1;
}

// The rate comes from the caller, so the output length is checked against the long limit. At
// 11,025 Hz that admits up to 131,072 samples.
int M11_Audio_PlayTk2MacSndPcm(M11AudioState *state, const int8_t *samples, int length, int rate,
                               int resource_id, uint32_t identity) {
    if (!state) return 0;
    M11Tk2MacSoundPlay &rec = state->tk2_mac_sound_play;
    const M11AudioPlayer player = M11_AUDIO_PLAYER_TK2_MAC_SOUND;
    if (!state->initialised || !samples || length < 1 || rate < 1 || rate > 200000 ||
        resource_id < 0 || !identity_ok(samples, (size_t)length, identity)) {
        return refuse(state, &rec, player);
    }
    const int64_t out = out_count(length, rate);
    M11SoundBuffer &buf = state->players[player];
    if (out > k_max_long_out || !resample_nearest(&buf, samples, length, (uint32_t)rate, out)) {
        return refuse(state, &rec, player);
    }
    rec.played = 1;
    rec.length = length;
    rec.rate = rate;
    rec.resource_id = resource_id;
    rec.identity = (int32_t)identity;
    ++rec.plays;
    if (can_queue(state) &&
        m11_sdl_queue_samples(state, buf.samples, buf.count, state->effects_volume)) {
        ++rec.queued;
    }
    return 1;
}

// Unpacks a sound item into one byte per sample, turns each byte into three channel levels and
// plays their sum. The loud flag selects between two level tables and does not change the queue
// volume.
int M11_Audio_PlayRqzAtariStPsgAtSourceVolume(M11AudioState *state, const uint8_t *item,
                                              int length, int timer_value, uint32_t identity,
                                              int loud) {
    if (!state) return 0;
    M11AtariStPsgPlay &rec = state->atari_st_psg_play;
    M11SoundBuffer &buf = state->players[M11_AUDIO_PLAYER_ATARI_ST_PSG];
    // The whole record is reset before any check, so a refusal leaves no trace of the sound before
    // it. That is why the running number of plays is kept in the state and not in the record.
    rec = M11AtariStPsgPlay{};
    buf.count = 0;
    if (identity == 0 || timer_value <= 10 || length <= 2 || (loud != 0 && loud != 1) ||
        !state->initialised || !item || !identity_ok(item, (size_t)length, identity)) {
        return 0;
    }
    // The item starts with its sample count, high byte first. The decoder must deliver exactly
    // that many samples or the item is refused.
    const uint32_t count = (uint32_t)((item[0] << 8) | item[1]);
    // At 614,400 the rate below is exactly 1; any larger timer value would make it 0 and break the
    // length calculation.
    if (count == 0 || timer_value > 614400) return 0;
    std::vector<uint8_t> decoded(count);
    uint32_t results[2] = {0, 0};
    if (rqz_v1_audio_runtime_decode_st_sound(item, (size_t)length, 0, decoded.data(), count,
                                             results) != 0 ||
        results[0] != count) {
        return 0;
    }
    // A timer value of 112 gives 2457600 / 448 = 5485 samples a second, and 145 gives 4237.
    const int64_t rate = 2457600 / (4 * (int64_t)timer_value);
    const int64_t out = out_count(count, rate);
    if (out > k_max_long_out || !m11_sound_reserve(&buf, (int)out)) return 0;
    for (int64_t j = 0; j < out; ++j) {
        int64_t k = j * rate / M11_AUDIO_RATE;
        if (k > (int64_t)count - 1) k = count - 1;
        const uint32_t amps = loud ? rqz_v1_audio_runtime_channel_amplitudes(decoded[(size_t)k])
                                   : rqz_v1_audio_runtime_channel_amplitudes_soft(decoded[(size_t)k]);
        // The three channel levels are packed into the low three bytes. With levels up to 15 the
        // sum reaches 45, which maps to 1.0, and a sum of 9 gives -0.6. A sum of 0 is sent as 0.0
        // and not -1.0, so silence sits at the centre.
        const int s = (int)(amps & 0xFF) + (int)((amps >> 8) & 0xFF) + (int)((amps >> 16) & 0xFF);
        buf.samples[j] = s == 0 ? 0.0f : (float)s / 45.0f * 2.0f - 1.0f;
    }
    buf.count = (int32_t)out;
    rec.played = 1;
    rec.timer_value = timer_value;
    rec.loud = loud;
    rec.identity = (int32_t)identity;
    ++state->atari_st_psg_plays;
    if (can_queue(state)) {
        // The sound chip plays one sound at a time: a new one cuts off
        // whatever was still queued.
        PLAT_ClearAudioStream(state->effects_stream);
        if (m11_sdl_queue_samples(state, buf.samples, buf.count, state->effects_volume)) ++rec.queued;
    }
    return 1;
}

int M11_Audio_PlayRqzAtariStPsg(M11AudioState *state, const uint8_t *item, int length,
                                int timer_value, uint32_t identity) {
    return M11_Audio_PlayRqzAtariStPsgAtSourceVolume(state, item, length, timer_value, identity, 1);
}

// Runs a list of register and value pairs. Register 255 is a command: a non-zero value waits that
// many ticks, rendering sound with the current registers, and 0 ends the program. Only a program
// with exactly 17 writes and 20 ticks, whose end command is its last pair, is accepted.
int M11_Audio_PlayTk1SwshDosoundProgram(M11AudioState *state, const uint8_t *program, int length,
                                        int expected_ticks) {
    if (!state) return 0;
    M11Tk1SwshProgramPlay &rec = state->tk1_swsh_program_play;
    M11SoundBuffer &buf = state->players[M11_AUDIO_PLAYER_TK1_SWSH_PROGRAM];
    // Clears both buffer and record, because a bad pair may turn up after part of the sound has
    // been rendered.
    auto fail = [&]() {
        buf.count = 0;
        rec = M11Tk1SwshProgramPlay{};
        return 0;
    };
    const M11AudioTitleOps *ops = m11_audio_title_ops();
    // Without a validator installed in the title operations every program is refused.
    if (expected_ticks != 20 || !program || length <= 0 || !state->initialised ||
        !ops->tk1_swsh_program_valid || !ops->tk1_swsh_program_valid(program, (size_t)length)) {
        return fail();
    }
    buf.count = 0;
    PsgProgram chip;
    int writes = 0;
    int ticks = 0;
    int pos = 0;
    while (length - pos >= 2) {
        const uint8_t r = program[pos];
        const uint8_t v = program[pos + 1];
        pos += 2;
        if (r != 255) {
            // The chip model has registers 0 to 13, so a higher number would write past its array.
            if (r > 13 || writes >= 17) return fail();
            chip.r[r] = v;
            ++writes;
            // Writing the shape register restarts the envelope, even when the value is unchanged.
            if (r == 13) chip.envelope_step_count = 0;
        } else if (v == 0) {
            if (pos != length || writes != 17 || ticks != 20 || buf.count < 1) return fail();
            rec.played = 1;
            rec.register_writes = 17;
            rec.wait_ticks = 20;
            if (can_queue(state) &&
                m11_sdl_queue_samples(state, buf.samples, buf.count, state->effects_volume)) {
                ++rec.queued;
            }
            return 1;
        } else {
            // Checked before rendering, so the buffer cannot grow past the 20 ticks. As one wait
            // is at most 15, a valid program needs at least two.
            if (v > 15 || ticks + v > 20) return fail();
            if (!chip.render(&buf, v)) return fail();
            ticks += v;
        }
    }
    // Reached when the data runs out, or one odd byte is left over, before an end command was
    // seen.
    return fail();
}

int M11_Audio_Tk1AtariSoundIndex(int sound_index) {
    return sound_index >= 0 && sound_index <= 34 ? kTk1AtariSoundIndex[sound_index] : -1;
}

// Plays from graphics data already in memory. The payload hash is taken from the bytes just read,
// so here it serves to satisfy the player's check and to label the record.
int M11_Audio_EmitTk1AtariSoundResident(M11AudioState *state, const uint8_t *graphics,
                                        size_t size, int sound_index, int volume_class) {
    if (!state || !graphics) return 0;
    const int atari = M11_Audio_Tk1AtariSoundIndex(sound_index);
    const RqzV1SoundSpec *row = rqz_v1_audio_runtime_atari_st_sound_spec(atari);
    if (!row) return 0;
    // Kept on the heap and released at a single point below, which every path after this
    // allocation passes through.
    Tk1AtariStGraphics *st = static_cast<Tk1AtariStGraphics *>(std::malloc(sizeof *st));
    if (!st) return 0;
    int played = 0;
    const int item = row->graphics_item;
    // The item number is checked before it indexes expanded_sizes, and items too short to hold the
    // two-byte sample count are skipped.
    if (tk1_v1_atari_st_graphics_open(graphics, size, st) && item <= 562 &&
        st->expanded_sizes[item] > 1) {
        const size_t expanded = st->expanded_sizes[item];
        std::vector<uint8_t> bytes(expanded);
        if (tk1_v1_atari_st_graphics_read(st, item, bytes.data(), expanded) == expanded) {
            // Sound 3 shares its table row with sound 2, so its own timer value has to be put in
            // here; the row's value would make the two sound alike.
            const int timer = sound_index == 3 ? 145 : row->frequency;
            played = M11_Audio_PlayRqzAtariStPsgAtSourceVolume(
                state, bytes.data(), (int)expanded, timer, m11_payload_identity(bytes.data(), expanded),
                volume_class > 1 ? 1 : 0);
        }
    }
    std::free(st);
    if (played) state->last_sound_index = sound_index;
    return played;
}

// The same sound taken from a graphics file instead of memory. The payload is released only after
// the player has hashed and rendered it.
int M11_Audio_EmitTk1AtariSound(M11AudioState *state, const char *graphics_path, int sound_index,
                                int volume_class) {
    if (!state || !graphics_path) return 0;
    const int atari = M11_Audio_Tk1AtariSoundIndex(sound_index);
    const RqzV1SoundSpec *row = rqz_v1_audio_runtime_atari_st_sound_spec(atari);
    if (!row) return 0;
    RqzV1SoundPayload payload;
    if (!rqz_v1_audio_runtime_load_atari_st_sound_payload(graphics_path, atari, &payload)) return 0;
    const int timer = sound_index == 3 ? 145 : row->frequency;
    const int played = M11_Audio_PlayRqzAtariStPsgAtSourceVolume(
        state, payload.bytes, (int)payload.length, timer,
        m11_payload_identity(payload.bytes, (size_t)payload.length), volume_class > 1 ? 1 : 0);
    rqz_v1_audio_runtime_atari_st_sound_payload_free(&payload);
    if (played) state->last_sound_index = sound_index;
    return played;
}

// Reads the raw item, leaves out its first two bytes and plays the rest as signed samples at full
// volume, 64 of 64. Requiring more than two bytes guarantees at least one sample.
int M11_Audio_EmitTk1AmigaSound(M11AudioState *state, const uint8_t *graphics, size_t size,
                                int sound_index) {
    if (!state || !graphics || sound_index < 0 || sound_index > 34) return 0;
    const AmigaSound &sound = kTk1AmigaSounds[sound_index];
    std::vector<uint8_t> item(k_raw_item_capacity);
    size_t length = 0;
    if (!tk1_v1_legacy_graphics_read_raw(graphics, size, 1, sound.item, item.data(), item.size(),
                                         &length) ||
        length <= 2) {
        return 0;
    }
    const int8_t *samples = reinterpret_cast<const int8_t *>(item.data() + 2);
    const int n = (int)(length - 2);
    const int played =
        m11_play_amiga_runtime_pcm(state, samples, n, sound.frequency,
                                   m11_payload_identity(samples, (size_t)n), 64, 0, 64, 0);
    // Changed only on success, so a refused sound leaves the previous index in place.
    if (played) state->last_sound_index = sound_index;
    return played;
}

int M11_Audio_EmitTk1FmtownsSound(M11AudioState *state, const uint8_t *graphics, size_t size,
                                  int sound_index, int volume) {
    if (!state || !graphics || volume < 1 || volume > 127) return 0;
    // The item number comes from the Atari table, so an index without an Atari row has no sound
    // here either.
    const RqzV1SoundSpec *row =
        rqz_v1_audio_runtime_atari_st_sound_spec(M11_Audio_Tk1AtariSoundIndex(sound_index));
    if (!row) return 0;
    std::vector<uint8_t> item(k_raw_item_capacity);
    size_t length = 0;
    if (!tk1_v1_legacy_graphics_read_raw(graphics, size, 0, row->graphics_item, item.data(),
                                         item.size(), &length) ||
        length <= 1) {
        return 0;
    }
    const uint32_t count = (uint32_t)((item[0] << 8) | item[1]);
    if (count == 0) return 0;
    // A longer sound is cut to the maximum instead of being refused, but the item must really
    // contain the samples that remain.
    const uint32_t n = count < (uint32_t)RQZ_V1_FMTOWNS_MAX_SAMPLES ? count
                                                                     : (uint32_t)RQZ_V1_FMTOWNS_MAX_SAMPLES;
    // The length is at least 2 by now, so the unsigned subtraction cannot wrap. An item holding
    // nothing but its count gives 0 here and is refused.
    if ((size_t)n > length - 2) return 0;
    std::vector<int8_t> samples(n);
    // Unsigned samples centred on 128 become signed by flipping the top bit.
    for (uint32_t i = 0; i < n; ++i) samples[i] = (int8_t)(uint8_t)(item[2 + i] ^ 0x80);
    const int played = M11_Audio_PlayRqzFmtownsRuntimePcm(
        state, samples.data(), (int)n, volume, m11_payload_identity(samples.data(), n));
    if (played) state->last_sound_index = sound_index;
    return played;
}

// Renders on demand in blocks of at most 512 frames, so the stack buffer has a fixed size whatever
// amount is requested.
void m11_iigs_doc_callback(void *userdata, PLAT_AudioStream *stream, int additional_amount,
                           int total_amount) {
    (void)total_amount;
    M11AudioState *state = static_cast<M11AudioState *>(userdata);
    if (!state || !state->iigs_mixer || additional_amount <= 0) return;
    // A stereo float frame takes 8 bytes, and rounding up means the request is always covered:
    // 4,100 bytes become 513 frames, sent as blocks of 512 and 1.
    int64_t frames = (additional_amount + 7) / 8;
    float block[k_iigs_block_frames * 2];
    while (frames > 0) {
        const int n = frames < k_iigs_block_frames ? (int)frames : k_iigs_block_frames;
        if (!tk1_v1_iigs_doc_mixer_render_f32_stereo(state->iigs_mixer, block, (uint64_t)n)) return;
        if (!PLAT_PutAudioStreamData(stream, block, n * 8)) return;
        frames -= n;
    }
}

// Only triggers a voice in the mixer; the samples are produced later by the callback. Without a
// stream the mixer is still triggered, just with no lock to take.
int M11_Audio_PlayTk1IigsSound(M11AudioState *state, int sound, int volume_low, int volume_high,
                               int voice) {
    if (!state || !state->initialised || !state->iigs_mixer) return 0;
    // The callback uses the same mixer, so the stream stays locked while a voice is being changed.
    if (state->iigs_stream && !PLAT_LockAudioStream(state->iigs_stream)) return 0;
    // Joins two bytes into 16 bits: low 0x34 and high 0x12 give 0x1234. Bits above the low eight
    // of each argument are ignored.
    const uint16_t volume = (uint16_t)((volume_low & 0xFF) + 256 * (volume_high & 0xFF));
    const int started = tk1_v1_iigs_doc_mixer_trigger(state->iigs_mixer, sound, volume, voice);
    if (state->iigs_stream) PLAT_UnlockAudioStream(state->iigs_stream);
    if (!started) return 0;
    state->last_sound_index = sound;
    return 1;
}

int M11_Audio_GetTk1IigsSnapshot(M11AudioState *state, Tk1IigsDocSnapshot *snapshot) {
    if (!snapshot) return 0;
    // Cleared before the other checks, so a caller that ignores a result of 0 from them reads
    // zeros and not leftover memory.
    std::memset(snapshot, 0, sizeof *snapshot);
    if (!state || !state->initialised || !state->iigs_mixer) return 0;
    // The lock keeps the callback from advancing the mixer halfway through the copy, so the values
    // belong to one moment.
    if (state->iigs_stream && !PLAT_LockAudioStream(state->iigs_stream)) return 0;
    const int ok = tk1_v1_iigs_doc_mixer_snapshot(state->iigs_mixer, snapshot);
    if (state->iigs_stream) PLAT_UnlockAudioStream(state->iigs_stream);
    return ok;
}
