/*
 * Replaces sound slots with WAV files from a sound-pack folder. For each slot it tries a list of
 * file names, reads the first that opens, checks its chunks and decodes it to mono floats at the
 * output rate. Decoding goes into a temporary buffer that takes over the slot only on success, so
 * a bad file leaves the earlier sound playing. The state must already be initialised.
 */
#include "shared/audio/audio_wav_m11.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/audio/audio_sfx_m11.h"
#include "shared/core/fsp_user_file.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/v1_sound_event_map.h"

namespace {

constexpr size_t k_pack_path_size = 1024;
constexpr size_t k_pack_name_size = 256;

}  // namespace

// Averages the channels of one frame into a single sample: stereo 0.5 and -0.25 give 0.125. The
// caller must keep `frame` within the data, as no length is passed to check it against.
float m11_decode_wav_frame(const uint8_t *data, int64_t frame, int channels, int bytes_per_sample,
                           int format, int bits) {
    if (!data || channels < 1 || bytes_per_sample < 1) return 0.0f;
    const uint8_t *p = data + frame * channels * bytes_per_sample;
    double sum = 0.0;
    for (int c = 0; c < channels; ++c, p += bytes_per_sample) {
        double v = 0.0;
        if (format == 3 && bits == 32) {
            float f;
            // Copied out with memcpy because a sample in the file need not be aligned for a float.
            std::memcpy(&f, p, 4);
            // Only NaN differs from itself. It becomes silence here because the range test below
            // would let it through.
            if (!(f == f)) f = 0.0f;
            v = f < -1.0f ? -1.0 : (f > 1.0f ? 1.0 : (double)f);
        } else if (bits == 8) {
            v = ((double)p[0] - 128.0) / 128.0;
        } else if (bits == 16) {
            v = (double)(int16_t)gk_le16(p) / 32768.0;
        } else if (bits == 24) {
            int32_t s = (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16));
            // Extends the sign of a 24-bit value: 0xFFFFFF is 16777215, and taking away 16777216
            // leaves -1.
            if (s & 0x800000) s -= 0x1000000;
            v = (double)s / 8388608.0;
        } else if (bits == 32) {
            v = (double)(int32_t)gk_le32(p) / 2147483648.0;
        }
        sum += v;
    }
    return (float)(sum / channels);
}

// Walks the chunks, checks the format as a whole, then resamples by linear interpolation. The
// buffer is not touched until every check on the file has passed.
int m11_decode_wav_bytes(M11SoundBuffer *buffer, const uint8_t *bytes, size_t size,
                         int max_seconds) {
    if (!buffer || !bytes) return 0;
    if ((int64_t)size < M11_WAV_MIN_FILE || (int64_t)size > M11_WAV_MAX_FILE) return 0;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return 0;
    bool have_fmt = false;
    int format = 0, channels = 0, block_align = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t *data = nullptr;
    uint64_t data_size = 0;
    uint64_t pos = 12;
    // The chunk header needs 8 bytes, and this test also keeps `size - body` below from wrapping.
    while (pos + 8 <= size) {
        const uint8_t *id = bytes + pos;
        const uint64_t chunk = gk_le32(bytes + pos + 4);
        const uint64_t body = pos + 8;
        // A chunk that claims more than the file holds ends the walk; what
        // it says is not trusted.
        if (chunk > size - body) break;
        // The fields read here end at byte 16, so a shorter chunk is skipped like an unknown one.
        // As the checks wait until after the walk, "fmt " may follow "data"; if either is
        // repeated, the last one counts.
        if (std::memcmp(id, "fmt ", 4) == 0 && chunk >= 16) {
            const uint8_t *f = bytes + body;
            format = gk_le16(f);
            channels = gk_le16(f + 2);
            rate = gk_le32(f + 4);
            block_align = gk_le16(f + 12);
            bits = gk_le16(f + 14);
            have_fmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            data = bytes + body;
            data_size = chunk;
        }
        // Chunks are padded to an even length: a body of 5 bytes takes up 6.
        pos = body + chunk + (chunk & 1);
    }
    if (!have_fmt || !data) return 0;
    // Format 1 is integer PCM and 3 is IEEE float, which is accepted at 32 bits only.
    if (format != 1 && !(format == 3 && bits == 32)) return 0;
    if (channels != 1 && channels != 2) return 0;
    if (rate < 8000 || rate > 192000) return 0;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    // The frame size must agree with the other fields, such as 4 bytes for 16-bit stereo. The
    // decoder steps by channels and sample width, so a mismatch would put it out of step with the
    // frame count.
    if (block_align == 0 || block_align != channels * bits / 8) return 0;
    if (data_size % (uint64_t)block_align != 0 || data_size < (uint64_t)block_align) return 0;
    const int64_t frames = (int64_t)(data_size / (uint64_t)block_align);
    // Compared in 64 bits: 10 seconds at 44100 allows 441000 frames.
    if (max_seconds < 0 || frames > (int64_t)max_seconds * (int64_t)rate) return 0;
    // Rounds up, so even a single frame yields at least one output sample.
    const int64_t out = (frames * M11_AUDIO_RATE + rate - 1) / rate;
    if (out < 1 || out > INT32_MAX || !m11_sound_reserve(buffer, (int)out)) return 0;
    const int bytes_per_sample = bits / 8;
    for (int64_t i = 0; i < out; ++i) {
        const double x = (double)i * (double)rate / (double)M11_AUDIO_RATE;
        const int64_t k = (int64_t)std::floor(x);
        // Both neighbours are held at the last frame, so the end of the sound never reads past the
        // data.
        const int64_t k0 = k < frames - 1 ? k : frames - 1;
        const int64_t k1 = k + 1 < frames - 1 ? k + 1 : frames - 1;
        const double f0 = m11_decode_wav_frame(data, k0, channels, bytes_per_sample, format, bits);
        const double f1 = m11_decode_wav_frame(data, k1, channels, bytes_per_sample, format, bits);
        buffer->samples[i] = (float)(f0 + (f1 - f0) * (x - (double)k));
    }
    buffer->count = (int32_t)out;
    return 1;
}

// Fills `buffer` and queues nothing, despite the name. The file's bytes are freed here whether or
// not they decode.
int m11_load_wav_to_stream(M11SoundBuffer *buffer, const char *path, int max_seconds) {
    if (!buffer || !path || !*path) return 0;
    // A sound pack is the player's: a FIFO or a device in a file's place is
    // refused at once, and a file is read only up to the largest a sound
    // may be.
    size_t size = 0;
    char *bytes = FSP_ReadUserFile(path, "sound-pack file", M11_WAV_MAX_FILE, &size, nullptr);
    int ok = bytes && size >= (size_t)M11_WAV_MIN_FILE &&
             m11_decode_wav_bytes(buffer, reinterpret_cast<const uint8_t *>(bytes), size, max_seconds);
    std::free(bytes);
    return ok;
}

// Builds the path and checks that the file opens. `result` must have room for k_pack_path_size
// bytes, as its size is not passed, and it may be written even when the answer is 0.
int m11_try_sound_pack_name(char *result, const char *folder, const char *name) {
    if (!result || !folder || !name) return 0;
    const size_t len = std::strlen(folder);
    // "pack" and "pack/" both lead to "pack/05.wav".
    const char *sep = (len > 0 && folder[len - 1] == '/') ? "" : "/";
    const int n = std::snprintf(result, k_pack_path_size, "%s%s%s", folder, sep, name);
    // A path that was cut short is refused, since it could name a different file.
    if (n < 0 || (size_t)n >= k_pack_path_size) return 0;
    std::FILE *f = nullptr;
    if (FSP_OpenUserFile(result, "sound-pack file", M11_WAV_MAX_FILE, &f) != FSP_USER_FILE_OPENED) return 0;
    std::fclose(f);
    return 1;
}

// Returns the running total held in the state, so a second call adds to the count of the first.
int M11_Audio_ApplySoundPackDir(M11AudioState *state, const char *folder) {
    if (!state || !folder || !*folder || !state->initialised) return 0;
    for (int index = 0; index < M11_AUDIO_SOUND_SLOTS; ++index) {
        const V1SoundEventSnd3Row *row = V1_SoundEventSnd3_Find(index);
        if (!row) continue;
        char names[6][k_pack_name_size];
        int fits[6];
        // Names are tried in this order. For index 5 with graphics item 12 they are 05.wav,
        // sound-05.wav, sound_05.wav, snd3-012.wav, SND3_012.wav and the row's identifier.
        fits[0] = std::snprintf(names[0], k_pack_name_size, "%02d.wav", index);
        fits[1] = std::snprintf(names[1], k_pack_name_size, "sound-%02d.wav", index);
        fits[2] = std::snprintf(names[2], k_pack_name_size, "sound_%02d.wav", index);
        fits[3] = std::snprintf(names[3], k_pack_name_size, "snd3-%03u.wav",
                                (unsigned)row->graphics_item);
        fits[4] = std::snprintf(names[4], k_pack_name_size, "SND3_%03u.wav",
                                (unsigned)row->graphics_item);
        fits[5] = std::snprintf(names[5], k_pack_name_size, "%s.wav", row->identifier);
        char path[k_pack_path_size];
        for (int i = 0; i < 6; ++i) {
            if (fits[i] < 0 || (size_t)fits[i] >= k_pack_name_size) continue;
            if (!m11_try_sound_pack_name(path, folder, names[i])) continue;
            M11SoundBuffer loaded{};
            if (m11_load_wav_to_stream(&loaded, path, 10)) {
                m11_sound_free(&state->slots[index]);
                // The slot now owns the samples, so `loaded` must not be freed on this path. The
                // old samples were released just before, or they would leak.
                state->slots[index] = loaded;
                ++state->sound_pack_sounds_loaded;
            } else {
                // A buffer may have been reserved before the failure, so it is released here.
                m11_sound_free(&loaded);
            }
            break;  // only the first name found is tried
        }
    }
    if (state->sound_pack_sounds_loaded > 0) state->sound_pack_available = 1;
    return state->sound_pack_sounds_loaded;
}

int M11_Audio_SoundPackAvailable(const M11AudioState *state) {
    return state ? state->sound_pack_available : 0;
}
