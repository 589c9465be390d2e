#include "platform/platform_audio.h"

#include <dlfcn.h>
#include "platform/platform_sdl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

struct PLAT_AudioStream {
    PLAT_AudioSpec spec;
    int frame_bytes;
    SDL_AudioStream *convert;  // own format -> output format
    // Data put but not yet handed to the converter, in the stream's format.
    std::vector<uint8_t> queue;
    size_t queue_head;
    float gain;
    PLAT_AudioStreamCallback callback;
    void *userdata;
    PLAT_AudioDeviceID logical_id;
    bool paused;
    // The converter holds back a few frames for its resampling filter; once
    // the queue runs dry they are forced out so a sound is not left without
    // its end.
    bool tail_flushed;
};

namespace {

// One lock for the output and every stream on it. The audio thread takes it
// inside SDL's own device lock; the main thread must never ask SDL for that
// lock (pause, close) while holding this one, or the two would deadlock.
//
// The lock, the stream list and the scratch block are never destroyed: a
// process that ends through exit() (an X server gone away ends it so) runs
// the static destructors while SDL's audio thread may still be mixing.
std::recursive_mutex &s_lock = *new std::recursive_mutex;
std::vector<PLAT_AudioStream *> &s_streams = *new std::vector<PLAT_AudioStream *>;
SDL_AudioDeviceID s_output = 0;
int s_output_bytes = 0;  // bytes of one mixing block
std::vector<uint8_t> &s_scratch = *new std::vector<uint8_t>;
PLAT_AudioDeviceID s_next_logical = 1;

constexpr int k_out_frame_bytes = PLAT_AUDIO_OUTPUT_CHANNELS * (int)sizeof(float);
// Frames beyond the exact rate ratio handed to the converter, so a block
// is not left a frame short by rounding inside the resampler.
constexpr int k_resample_margin_frames = 8;

bool format_known(PLAT_AudioFormat f) {
    return PLAT_AudioFormatBytes(f) > 0;
}

bool spec_valid(const PLAT_AudioSpec *spec) {
    return spec && format_known(spec->format) && (spec->channels == 1 || spec->channels == 2) &&
           spec->freq >= 1000 && spec->freq <= 384000;
}

// Logical ids are odd and listed device ids even, so the two never mix.
PLAT_AudioDeviceID physical_id_for_index(int index) { return (PLAT_AudioDeviceID)(index + 1) * 2u; }
int index_for_physical_id(PLAT_AudioDeviceID id) {
    if (id == 0 || (id & 1u) || id == PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK) return -1;
    return (int)(id / 2u) - 1;
}

PLAT_AudioStream *find_stream(const PLAT_AudioStream *stream) {
    if (!stream) return nullptr;
    for (PLAT_AudioStream *s : s_streams) {
        if (s == stream) return s;
    }
    return nullptr;
}

PLAT_AudioStream *find_logical(PLAT_AudioDeviceID id) {
    if (id == 0 || !(id & 1u) || id == PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK) return nullptr;
    for (PLAT_AudioStream *s : s_streams) {
        if (s->logical_id == id) return s;
    }
    return nullptr;
}

size_t queued_bytes(const PLAT_AudioStream *s) { return s->queue.size() - s->queue_head; }

void queue_consume(PLAT_AudioStream *s, size_t n) {
    s->queue_head += n;
    if (s->queue_head >= s->queue.size()) {
        s->queue.clear();
        s->queue_head = 0;
    } else if (s->queue_head > 65536 && s->queue_head * 2 > s->queue.size()) {
        s->queue.erase(s->queue.begin(), s->queue.begin() + (std::ptrdiff_t)s->queue_head);
        s->queue_head = 0;
    }
}

void queue_clear(PLAT_AudioStream *s) {
    s->queue.clear();
    s->queue_head = 0;
}

// Makes at least `need` converted bytes available when the stream (or its
// callback) can supply them.
void fill_stream(PLAT_AudioStream *s, int need) {
    bool asked = false;
    for (int round = 0; round < 64; ++round) {
        const int avail = plat_sdl->SDL_AudioStreamAvailable(s->convert);
        if (avail < 0 || avail >= need) return;
        const int64_t missing_frames = (need - avail + k_out_frame_bytes - 1) / k_out_frame_bytes;
        const int64_t in_frames =
            (missing_frames * s->spec.freq + PLAT_AUDIO_OUTPUT_FREQ - 1) / PLAT_AUDIO_OUTPUT_FREQ +
            k_resample_margin_frames;
        const int64_t want = in_frames * s->frame_bytes;
        if ((int64_t)queued_bytes(s) < want && s->callback && !asked) {
            asked = true;
            const int queued = (int)queued_bytes(s);
            s->callback(s->userdata, s, (int)(want - queued), (int)want);
        }
        const size_t have = queued_bytes(s);
        if (have == 0) {
            if (!s->tail_flushed) {
                plat_sdl->SDL_AudioStreamFlush(s->convert);
                s->tail_flushed = true;
                continue;
            }
            return;
        }
        size_t move = std::min(have, (size_t)want);
        move -= move % (size_t)s->frame_bytes;
        if (move == 0) return;
        if (plat_sdl->SDL_AudioStreamPut(s->convert, s->queue.data() + s->queue_head, (int)move) !=
            0)
            return;
        queue_consume(s, move);
    }
}

void SDLCALL mix_output(void *userdata, Uint8 *out, int len) {
    (void)userdata;
    std::memset(out, 0, (size_t)len);
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    if (s_scratch.empty()) return;
    for (int done = 0; done < len;) {
        const int block = std::min(len - done, (int)s_scratch.size());
        for (PLAT_AudioStream *s : s_streams) {
            if (s->paused) continue;
            fill_stream(s, block);
            const int avail = plat_sdl->SDL_AudioStreamAvailable(s->convert);
            int take = std::min(avail, block);
            take -= take % k_out_frame_bytes;
            if (take <= 0) continue;
            const int got = plat_sdl->SDL_AudioStreamGet(s->convert, s_scratch.data(), take);
            if (got <= 0) continue;
            PLAT_MixAudio(out + done, s_scratch.data(), PLAT_AUDIO_F32LE,
                          (uint32_t)(got - got % (int)sizeof(float)), s->gain);
        }
        done += block;
    }
}

// The system's sound library prints its own complaints to standard error
// when a machine has no sound card, a screenful before the fallback below
// takes over. Its printer is switched off around the attempt when that
// library is the one in use (it is already loaded then; nothing new is).
typedef void (*QuietPrinter)(const char *, int, const char *, int, const char *, ...);
typedef int (*SetPrinter)(QuietPrinter);

void quiet_printer(const char *, int, const char *, int, const char *, ...) {}

class QuietSoundLibrary {
public:
    QuietSoundLibrary() {
        const char *driver = plat_sdl->SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "alsa") != 0) return;
        handle_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (!handle_) return;
        set_ = reinterpret_cast<SetPrinter>(dlsym(handle_, "snd_lib_error_set_handler"));
        if (set_) set_(quiet_printer);
    }
    ~QuietSoundLibrary() {
        if (set_) set_(nullptr);  // back to the library's own printer
        if (handle_) dlclose(handle_);
    }
    QuietSoundLibrary(const QuietSoundLibrary &) = delete;
    QuietSoundLibrary &operator=(const QuietSoundLibrary &) = delete;

private:
    void *handle_ = nullptr;
    SetPrinter set_ = nullptr;
};

SDL_AudioDeviceID open_output_on(const char *name) {
    QuietSoundLibrary quiet;
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof want);
    want.freq = PLAT_AUDIO_OUTPUT_FREQ;
    want.format = AUDIO_F32SYS;
    want.channels = PLAT_AUDIO_OUTPUT_CHANNELS;
    want.samples = PLAT_AUDIO_OUTPUT_FRAMES;
    want.callback = mix_output;
    SDL_AudioSpec have;
    std::memset(&have, 0, sizeof have);
    // No changes allowed: SDL converts to whatever the hardware takes, and
    // the mixer can rely on its own format.
    const SDL_AudioDeviceID dev = plat_sdl->SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (dev != 0) s_output_bytes = (int)have.size;
    return dev;
}

// Opens the output device. A machine without a sound card lists drivers
// that start but cannot open anything; falling back to the silent driver
// keeps every stream, its timing and its queries working.
SDL_AudioDeviceID open_output(PLAT_AudioDeviceID devid) {
    const char *name = nullptr;
    if (devid != PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK) {
        const int index = index_for_physical_id(devid);
        if (index < 0 || index >= plat_sdl->SDL_GetNumAudioDevices(0)) {
            plat_set_error("unknown playback device %u", (unsigned)devid);
            return 0;
        }
        name = plat_sdl->SDL_GetAudioDeviceName(index, 0);
        if (!name) return 0;
    }
    SDL_AudioDeviceID dev = open_output_on(name);
    if (dev != 0) return dev;
    const char *driver = plat_sdl->SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) return 0;
    char first_error[256];
    std::snprintf(first_error, sizeof first_error, "%s", plat_sdl->SDL_GetError());
    plat_sdl->SDL_AudioQuit();
    if (plat_sdl->SDL_AudioInit("dummy") == 0) {
        dev = open_output_on(nullptr);
        if (dev != 0) return dev;
    } else {
        plat_sdl->SDL_AudioInit(nullptr);
    }
    plat_set_error("%s", first_error);
    return 0;
}

}  // namespace

int PLAT_AudioFormatBytes(PLAT_AudioFormat format) {
    switch (format) {
    case PLAT_AUDIO_U8:
    case PLAT_AUDIO_S8: return 1;
    case PLAT_AUDIO_S16LE: return 2;
    case PLAT_AUDIO_S32LE:
    case PLAT_AUDIO_F32LE: return 4;
    default: return 0;
    }
}

const char *PLAT_GetCurrentAudioDriver(void) {
    return plat_sdl_loaded() ? plat_sdl->SDL_GetCurrentAudioDriver() : nullptr;
}

PLAT_AudioDeviceID *PLAT_GetAudioPlaybackDevices(int *count) {
    if (count) *count = 0;
    if (!plat_sdl_was_init(SDL_INIT_AUDIO)) {
        plat_set_error("audio is not started");
        return nullptr;
    }
    const int n = plat_sdl->SDL_GetNumAudioDevices(0);
    if (n < 0) return nullptr;
    PLAT_AudioDeviceID *ids = static_cast<PLAT_AudioDeviceID *>(
        plat_sdl->SDL_calloc((size_t)n + 1, sizeof(PLAT_AudioDeviceID)));
    if (!ids) {
        plat_set_error("out of memory");
        return nullptr;
    }
    for (int i = 0; i < n; ++i) ids[i] = physical_id_for_index(i);
    if (count) *count = n;
    return ids;
}

const char *PLAT_GetAudioDeviceName(PLAT_AudioDeviceID devid) {
    const int index = index_for_physical_id(devid);
    if (index < 0 || !plat_sdl_was_init(SDL_INIT_AUDIO)) return nullptr;
    return plat_sdl->SDL_GetAudioDeviceName(index, 0);
}

PLAT_AudioStream *PLAT_OpenAudioDeviceStream(PLAT_AudioDeviceID devid, const PLAT_AudioSpec *spec,
                                             PLAT_AudioStreamCallback callback, void *userdata) {
    if (!spec_valid(spec)) {
        plat_set_error("unsupported audio stream format");
        return nullptr;
    }
    if (!plat_sdl_was_init(SDL_INIT_AUDIO)) {
        plat_set_error("audio is not started");
        return nullptr;
    }
    SDL_AudioStream *convert = plat_sdl->SDL_NewAudioStream(
        (SDL_AudioFormat)spec->format, (Uint8)spec->channels, spec->freq, AUDIO_F32SYS,
        (Uint8)PLAT_AUDIO_OUTPUT_CHANNELS, PLAT_AUDIO_OUTPUT_FREQ);
    if (!convert) return nullptr;
    PLAT_AudioStream *stream = new (std::nothrow) PLAT_AudioStream{};
    if (!stream) {
        plat_sdl->SDL_FreeAudioStream(convert);
        plat_set_error("out of memory");
        return nullptr;
    }
    stream->spec = *spec;
    stream->frame_bytes = PLAT_AudioFormatBytes(spec->format) * spec->channels;
    stream->convert = convert;
    stream->queue_head = 0;
    stream->gain = 1.0f;
    stream->callback = callback;
    stream->userdata = userdata;
    stream->paused = true;
    stream->tail_flushed = true;

    bool start_output = false;
    SDL_AudioDeviceID opened = 0;
    {
        std::unique_lock<std::recursive_mutex> guard(s_lock);
        // An output closed underneath (audio was shut down while streams
        // were still open) is opened afresh; the old streams join it.
        if (s_output != 0 && plat_sdl->SDL_GetAudioDeviceStatus(s_output) == SDL_AUDIO_STOPPED)
            s_output = 0;
        if (s_output == 0) {
            // SDL opens its device paused, so nothing runs the mixer until
            // the stream is registered below.
            guard.unlock();
            opened = open_output(devid);
            if (opened == 0) {
                plat_sdl->SDL_FreeAudioStream(convert);
                delete stream;
                return nullptr;
            }
            guard.lock();
            if (s_output == 0) {
                s_output = opened;
                s_scratch.assign((size_t)std::max(s_output_bytes, k_out_frame_bytes), 0);
                start_output = true;
            } else {
                // Another thread got there first: keep its output.
                guard.unlock();
                plat_sdl->SDL_CloseAudioDevice(opened);
                guard.lock();
            }
        }
        stream->logical_id = s_next_logical;
        s_next_logical += 2;
        if (s_next_logical == PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK) s_next_logical = 1;
        s_streams.push_back(stream);
    }
    if (start_output) plat_sdl->SDL_PauseAudioDevice(s_output, 0);
    return stream;
}

void PLAT_DestroyAudioStream(PLAT_AudioStream *stream) {
    SDL_AudioDeviceID close = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(s_lock);
        auto it = std::find(s_streams.begin(), s_streams.end(), stream);
        if (it == s_streams.end()) return;
        s_streams.erase(it);
        if (s_streams.empty()) {
            close = s_output;
            s_output = 0;
        }
    }
    // Closing waits for the audio thread, which may be waiting for the lock.
    if (close != 0) plat_sdl->SDL_CloseAudioDevice(close);
    plat_sdl->SDL_FreeAudioStream(stream->convert);
    delete stream;
}

PLAT_AudioDeviceID PLAT_GetAudioStreamDevice(PLAT_AudioStream *stream) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    return s ? s->logical_id : 0;
}

int PLAT_GetAudioStreamFormat(PLAT_AudioStream *stream, PLAT_AudioSpec *spec) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    if (!s || !spec) return 0;
    *spec = s->spec;
    return 1;
}

int PLAT_PauseAudioDevice(PLAT_AudioDeviceID devid) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_logical(devid);
    if (!s) {
        plat_set_error("not an open logical audio device");
        return 0;
    }
    s->paused = true;
    return 1;
}

int PLAT_ResumeAudioDevice(PLAT_AudioDeviceID devid) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_logical(devid);
    if (!s) {
        plat_set_error("not an open logical audio device");
        return 0;
    }
    s->paused = false;
    return 1;
}

int PLAT_AudioDevicePaused(PLAT_AudioDeviceID devid) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_logical(devid);
    return s && s->paused ? 1 : 0;
}

int PLAT_PutAudioStreamData(PLAT_AudioStream *stream, const void *buf, int len) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    if (!s || len < 0 || (len > 0 && !buf)) {
        plat_set_error("bad audio stream data");
        return 0;
    }
    if (len % s->frame_bytes != 0) {
        plat_set_error("audio data is not a whole number of frames");
        return 0;
    }
    if (len == 0) return 1;
    const uint8_t *bytes = static_cast<const uint8_t *>(buf);
    try {
        s->queue.insert(s->queue.end(), bytes, bytes + len);
    } catch (...) {
        plat_set_error("out of memory");
        return 0;
    }
    s->tail_flushed = false;
    return 1;
}

int PLAT_GetAudioStreamQueued(PLAT_AudioStream *stream) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    if (!s) return -1;
    const size_t n = queued_bytes(s);
    return n > (size_t)INT32_MAX ? INT32_MAX : (int)n;
}

int PLAT_GetAudioStreamAvailable(PLAT_AudioStream *stream) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    if (!s) return -1;
    return plat_sdl->SDL_AudioStreamAvailable(s->convert);
}

int PLAT_FlushAudioStream(PLAT_AudioStream *stream) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    if (!s) return 0;
    // Handed over in pieces so no single put has to be larger than an int.
    while (queued_bytes(s) > 0) {
        size_t move = std::min(queued_bytes(s), (size_t)(1u << 24));
        move -= move % (size_t)s->frame_bytes;
        if (move == 0) break;
        if (plat_sdl->SDL_AudioStreamPut(s->convert, s->queue.data() + s->queue_head, (int)move) !=
            0)
            return 0;
        queue_consume(s, move);
    }
    if (plat_sdl->SDL_AudioStreamFlush(s->convert) != 0) return 0;
    s->tail_flushed = true;
    return 1;
}

int PLAT_ClearAudioStream(PLAT_AudioStream *stream) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    if (!s) return 0;
    queue_clear(s);
    plat_sdl->SDL_AudioStreamClear(s->convert);
    s->tail_flushed = true;
    return 1;
}

int PLAT_SetAudioStreamGain(PLAT_AudioStream *stream, float gain) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    if (!s || !std::isfinite(gain) || gain < 0.0f) {
        plat_set_error("bad audio stream gain");
        return 0;
    }
    s->gain = gain;
    return 1;
}

float PLAT_GetAudioStreamGain(PLAT_AudioStream *stream) {
    std::lock_guard<std::recursive_mutex> guard(s_lock);
    PLAT_AudioStream *s = find_stream(stream);
    return s ? s->gain : -1.0f;
}

int PLAT_LockAudioStream(PLAT_AudioStream *stream) {
    if (!stream) return 0;
    s_lock.lock();
    if (!find_stream(stream)) {
        s_lock.unlock();
        return 0;
    }
    return 1;
}

int PLAT_UnlockAudioStream(PLAT_AudioStream *stream) {
    if (!stream) return 0;
    s_lock.unlock();
    return 1;
}

int PLAT_MixAudio(uint8_t *dst, const uint8_t *src, PLAT_AudioFormat format, uint32_t len,
                  float volume) {
    const int bytes = PLAT_AudioFormatBytes(format);
    if (!dst || !src || bytes == 0 || len % (uint32_t)bytes != 0 || !std::isfinite(volume) ||
        volume < 0.0f) {
        return 0;
    }
    const uint32_t n = len / (uint32_t)bytes;
    if (volume == 0.0f) return 1;
    switch (format) {
    case PLAT_AUDIO_U8:
        for (uint32_t i = 0; i < n; ++i) {
            const double v = (double)dst[i] - 128.0 + ((double)src[i] - 128.0) * volume;
            dst[i] = (uint8_t)(std::clamp(std::lround(v), -128L, 127L) + 128);
        }
        break;
    case PLAT_AUDIO_S8:
        for (uint32_t i = 0; i < n; ++i) {
            const double v = (double)(int8_t)dst[i] + (double)(int8_t)src[i] * volume;
            dst[i] = (uint8_t)(int8_t)std::clamp(std::lround(v), -128L, 127L);
        }
        break;
    case PLAT_AUDIO_S16LE:
        for (uint32_t i = 0; i < n; ++i) {
            int16_t a, b;
            std::memcpy(&a, dst + 2 * i, 2);
            std::memcpy(&b, src + 2 * i, 2);
            const double v = (double)a + (double)b * volume;
            const int16_t r = (int16_t)std::clamp(std::lround(v), -32768L, 32767L);
            std::memcpy(dst + 2 * i, &r, 2);
        }
        break;
    case PLAT_AUDIO_S32LE:
        for (uint32_t i = 0; i < n; ++i) {
            int32_t a, b;
            std::memcpy(&a, dst + 4 * i, 4);
            std::memcpy(&b, src + 4 * i, 4);
            const double v = (double)a + (double)b * volume;
            const double c = std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0);
            const int32_t r = (int32_t)c;
            std::memcpy(dst + 4 * i, &r, 4);
        }
        break;
    case PLAT_AUDIO_F32LE:
        for (uint32_t i = 0; i < n; ++i) {
            float a, b;
            std::memcpy(&a, dst + 4 * i, 4);
            std::memcpy(&b, src + 4 * i, 4);
            float v = a + b * volume;
            // A NaN sample would poison every later sum of the block.
            if (!(v == v)) v = 0.0f;
            v = std::clamp(v, -1.0f, 1.0f);
            std::memcpy(dst + 4 * i, &v, 4);
        }
        break;
    default: return 0;
    }
    return 1;
}
